#pragma once

#include "statefile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velkarn::testing {

// The states real emulators wrote, kept in tests/fixtures/emulators.
[[nodiscard]] std::filesystem::path emulatorFixture(const std::string& name);
// The states of the cartridge whose screen shows a known picture, in tests/fixtures/pictures.
[[nodiscard]] std::filesystem::path pictureFixture(const std::string& name);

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

// A ZIP archive's entries as its central directory lists them, in its order: each with its
// local header and data as the archive holds them, and its central record.
struct ZipEntry {
    std::string name;
    std::uint32_t crc;
    std::uint16_t time;
    std::uint16_t date;
    std::uint16_t method;
    Bytes local;   // local header and data, for a stored entry without a data descriptor
    Bytes central; // the central record, its offset field as it stands
    Bytes data;    // stored: the entry's bytes
};
[[nodiscard]] std::vector<ZipEntry> zipEntries(const Bytes& archive);
// The CRC-32 ZIP uses, bit by bit.
[[nodiscard]] std::uint32_t crcOf(const Bytes& data);
// bsnes's run-length code, decoded apart from the program's.
[[nodiscard]] Bytes unruns(const Bytes& encoded, int wordSize);
// A .bst's state, decoded; and the entry of an archive saved last (a tie: the later).
[[nodiscard]] Bytes unbst(const Bytes& bst);
[[nodiscard]] Bytes newestBst(const Bytes& archive);

// A ZIP archive of those entries as ZIP tools write them: deflated or stored, with the sizes
// in a data descriptor after the data or in the local header.
struct ZipMade {
    std::string name;
    Bytes data;
    std::uint16_t time = 0x6000; // 12:00
    std::uint16_t date = 0x5B8D; // 2025-12-13
};
[[nodiscard]] Bytes zipOf(const std::vector<ZipMade>& entries, bool deflated, bool descriptor);

// bsnes archives made to cost a reader that believes them: each small on disk.
enum class Hostile {
    HugeClaims,     // 70 deflated states whose runs each claim 16,777,000 bytes (28 KB on disk)
    UnmeasuredLength, // Slot 1 whose runs are sound and claim 4,000,000 bytes
    NamedTwice,     // bsnes's Slot 1 and another entry of the same name
    OversizedEntry, // Slot 1 claiming 2 MiB in the archive, more than any .bst takes
    OverBudget,     // bsnes's Slot 1 beside three deflated notes claiming 11 MiB each
};
[[nodiscard]] Bytes hostileArchive(Hostile which);

} // namespace velkarn::testing
