/*
 * Forwards file operations to the real system through one process-wide pointer, which callers
 * reach by systemCalls() at each use.
 */
#include "savestate/files/systemcalls.h"

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace velkarn::savestate {

namespace {

SystemCalls realCalls;
SystemCalls* current = &realCalls;

} // namespace

int SystemCalls::open(const char* path, int flags) { return ::open(path, flags); }

ssize_t SystemCalls::pwrite(int fd, const void* data, std::size_t size, off_t offset)
{
    return ::pwrite(fd, data, size, offset);
}

ssize_t SystemCalls::write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }

int SystemCalls::fsync(int fd) { return ::fsync(fd); }

int SystemCalls::rename(const char* from, const char* to) { return std::rename(from, to); }

SystemCalls& systemCalls() { return *current; }

// Keeps the pointer without owning it: the object must outlive its time here, and a swap affects
// the next systemCalls() anywhere.
void setSystemCalls(SystemCalls* calls) { current = calls != nullptr ? calls : &realCalls; }

} // namespace velkarn::savestate
