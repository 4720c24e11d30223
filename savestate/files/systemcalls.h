#pragma once

#include <cstddef>

#include <sys/types.h>

namespace velkarn::savestate {

// The system calls through which the core opens and changes files. Tests swap in a subclass
// that fails a chosen call (a full disk, an I/O error) so every failure path runs on purpose,
// not by luck, or that counts how often a command opens the state.
class SystemCalls {
public:
    SystemCalls() = default;
    SystemCalls(const SystemCalls&) = delete;
    SystemCalls& operator=(const SystemCalls&) = delete;
    virtual ~SystemCalls() = default;

    // Opens an existing file (never creates one).
    virtual int open(const char* path, int flags);
    virtual ssize_t pwrite(int fd, const void* data, std::size_t size, off_t offset);
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    virtual int fsync(int fd);
    virtual int rename(const char* from, const char* to);
};

[[nodiscard]] SystemCalls& systemCalls();

// nullptr puts the real calls back.
void setSystemCalls(SystemCalls* calls);

} // namespace velkarn::savestate
