#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <sys/types.h>

// The one loop through which the program moves whole buffers: it retries after a signal
// and after a short count, so a slow disk or a signal never passes for the end or a fault.
namespace velkarn::savestate::io {

// 0 once every byte is read at offset; otherwise the error (EIO for a file that ends first).
[[nodiscard]] int preadAll(int fd, std::span<std::uint8_t> out, off_t offset);
// 0 once every byte is written at offset, through the swappable system calls.
[[nodiscard]] int pwriteAll(int fd, std::span<const std::uint8_t> data, off_t offset);
// 0 once every byte is written at the file's position, through the swappable system calls.
[[nodiscard]] int writeAll(int fd, std::span<const std::uint8_t> data);
// Reads until out is full or the file ends: the count read, or -1 with errno set.
[[nodiscard]] ssize_t readUpTo(int fd, std::span<std::uint8_t> out);
// The same at an offset.
[[nodiscard]] ssize_t preadUpTo(int fd, std::span<std::uint8_t> out, off_t offset);

} // namespace velkarn::savestate::io
