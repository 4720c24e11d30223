/*
 * Puts itself in place of the process's system calls from construction to destruction. Each
 * override asks failsNow first: a yes returns -1 with errno already set, a no goes on to the base
 * class.
 */
#include "failingcalls.h"

#include <cerrno>

namespace velkarn::testing {

FailingCalls::FailingCalls(Call call, int nth, int error, bool sticky)
    : call_(call), nth_(nth), error_(error), sticky_(sticky)
{
    savestate::setSystemCalls(this);
}

FailingCalls::~FailingCalls() { savestate::setSystemCalls(nullptr); }

bool FailingCalls::failsNow(Call call)
{
    if (call != call_)
        return false;
    // Counts only calls of the chosen kind, so with nth 1 the first passes, the second fails, and
    // the third passes again unless sticky is set.
    const int index = seen_++;
    if (index == nth_ || (sticky_ && index > nth_)) {
        errno = error_;
        return true;
    }
    return false;
}

ssize_t FailingCalls::pwrite(int fd, const void* data, std::size_t size, off_t offset)
{
    return failsNow(Call::PWrite) ? -1 : SystemCalls::pwrite(fd, data, size, offset);
}

ssize_t FailingCalls::write(int fd, const void* data, std::size_t size)
{
    return failsNow(Call::Write) ? -1 : SystemCalls::write(fd, data, size);
}

int FailingCalls::fsync(int fd) { return failsNow(Call::Fsync) ? -1 : SystemCalls::fsync(fd); }

int FailingCalls::rename(const char* from, const char* to)
{
    return failsNow(Call::Rename) ? -1 : SystemCalls::rename(from, to);
}

} // namespace velkarn::testing
