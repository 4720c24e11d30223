/*
 * Forks, runs the body in the child, and carries its text back to the parent through a pipe.
 * Failures of the machinery come back as text too, in place of the body's answer.
 */
#include "unprivileged.h"

#include <cstdio>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velkarn::testing {

std::string asUnprivilegedUser(const std::function<std::string()>& body)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "pipe failed";
    const pid_t child = ::fork();
    if (child < 0)
        return "fork failed";
    if (child == 0) {
        ::close(channel[0]);
        std::string answer;
        constexpr gid_t nobody = 65534;
        // Groups go first: once setuid has given up root, the process may no longer change them.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            answer = "could not drop to user 65534";
        else
            answer = body();
        const char* at = answer.data();
        std::size_t left = answer.size();
        while (left > 0) {
            const ssize_t put = ::write(channel[1], at, left);
            if (put <= 0)
                break;
            at += put;
            left -= static_cast<std::size_t>(put);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string answer;
    char buffer[512];
    // Reads to the end before waiting: a child with more text than the pipe holds blocks in write
    // until someone reads, so waiting first could hang both.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return "the child died";
    return answer;
}

} // namespace velkarn::testing
