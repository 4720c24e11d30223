/*
 * Moves whole buffers through a file descriptor, however many calls that takes. Each public
 * function gives the shared loop a step that issues one call from the bytes already done. Callers
 * that need all the bytes pass the count through whole, which turns it into 0 or an errno, while
 * the UpTo readers return the count itself. Writes go through systemCalls(), so a swapped-in
 * object sees them; reads call the system directly.
 */
#include "savestate/files/io.h"

#include "savestate/files/systemcalls.h"

#include <cerrno>

#include <unistd.h>

namespace velkarn::savestate::io {

namespace {

// Calls step(done) until size bytes are through. Returns the count moved; a step that
// moves nothing ends the loop there (the end of a file), a failure returns -1 with errno.
template <class Step>
ssize_t loop(std::size_t size, Step step)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t moved = step(done);
        // An interrupted call moved nothing, so done stands and the same step is issued again.
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved < 0)
            return -1;
        if (moved == 0)
            break;
        done += static_cast<std::size_t>(moved);
    }
    return static_cast<ssize_t>(done);
}

int whole(ssize_t moved, std::size_t size)
{
    if (moved < 0)
        return errno;
    // A short count sets no errno, so it becomes EIO: 3 bytes moved of 8 asked fails. An empty
    // buffer gives 0 of 0 and succeeds without a call.
    return static_cast<std::size_t>(moved) == size ? 0 : EIO;
}

} // namespace

int preadAll(int fd, std::span<std::uint8_t> out, off_t offset) { return whole(preadUpTo(fd, out, offset), out.size()); }

int pwriteAll(int fd, std::span<const std::uint8_t> data, off_t offset)
{
    return whole(loop(data.size(),
                      [&](std::size_t done) {
                          return systemCalls().pwrite(fd, data.data() + done, data.size() - done,
                                                      offset + static_cast<off_t>(done));
                      }),
                 data.size());
}

int writeAll(int fd, std::span<const std::uint8_t> data)
{
    return whole(loop(data.size(),
                      [&](std::size_t done) { return systemCalls().write(fd, data.data() + done, data.size() - done); }),
                 data.size());
}

ssize_t readUpTo(int fd, std::span<std::uint8_t> out)
{
    return loop(out.size(), [&](std::size_t done) { return ::read(fd, out.data() + done, out.size() - done); });
}

ssize_t preadUpTo(int fd, std::span<std::uint8_t> out, off_t offset)
{
    return loop(out.size(), [&](std::size_t done) {
        return ::pread(fd, out.data() + done, out.size() - done, offset + static_cast<off_t>(done));
    });
}

} // namespace velkarn::savestate::io
