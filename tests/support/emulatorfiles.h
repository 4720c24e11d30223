#pragma once

#include "statefile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velkarn::testing {

// The states real emulators wrote, kept in tests/fixtures/emulators.
[[nodiscard]] std::filesystem::path emulatorFixture(const std::string& name);

// Decoders written apart from the program's, so a fault in its own cannot hide itself.
// Each throws std::runtime_error on anything a well-formed file would not have.
[[nodiscard]] Bytes gunzip(const Bytes& file);

struct Unrzipped {
    Bytes stream;
    std::uint32_t chunkSize;
};
// Follows RetroArch's reader: version 1, every chunk inflating to at most the chunk size,
// the sizes adding up to the total in the header.
[[nodiscard]] Unrzipped unrzip(const Bytes& file);

// Mesen 2's .mss, format version 4: everything before the body kept as it is, and the
// body unpacked; the sizes must add up and the body must be the file's end.
struct Unmessed {
    Bytes kept;
    Bytes body;
};
[[nodiscard]] Unmessed unmesen(const Bytes& file);
// The file again around a body, packed at zlib's fastest level as Mesen 2 packs it.
[[nodiscard]] Bytes mesenOf(const Bytes& kept, const Bytes& body);

// Encoders for hand-made files, written apart from the program's too.
[[nodiscard]] Bytes gzipOf(const Bytes& stream);
// RZIP version 1 with that chunk size; pieces, when given, are the sizes the stream is cut
// into first (whole chunks after them), as a writer that flushes early would.
[[nodiscard]] Bytes rzipOf(const Bytes& stream, std::uint32_t chunk, std::vector<std::size_t> pieces = {});

} // namespace velkarn::testing
