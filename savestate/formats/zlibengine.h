#pragma once

#include "savestate/formats/format.h"

#include <memory>
#include <optional>
#include <span>

// The compression library under zlibstream: zlib itself on the desktop (zlibengine_zlib.cpp),
// pako in the browser (web/src/zlibengine_pako.cpp: Debian's node-pako, a port of zlib's own
// inflate and deflate, checksums and all). Both answer as zlib's inflate() does, so the
// promises zlibstream makes hold for either.
namespace velkarn::savestate::formats::engine {

// How a compressed stream is wrapped: zlib's own header, gzip's, or none (a ZIP archive's
// entries, whose CRC-32 the archive keeps).
enum class Wrapper { Zlib, Gzip, Raw };

// What one step of inflating ended with, in zlib's terms.
enum class Step {
    Ok,        // went on; more may come
    StreamEnd, // the stream ended, its check verified
    NoRoom,    // no progress was possible (zlib's Z_BUF_ERROR)
    Corrupt,   // the data or its check is wrong (Z_DATA_ERROR)
    Failed,    // anything else: no memory, a dictionary asked for
};

class Inflater {
public:
    explicit Inflater(Wrapper wrapper);
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // False when the library could not start (out of memory).
    [[nodiscard]] bool ready() const;
    // Inflates from in into out as far as either goes; both then begin past what was used.
    [[nodiscard]] Step run(std::span<const std::uint8_t>& in, std::span<std::uint8_t>& out);

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
};

// How hard deflate works: zlib's default level, or its fastest.
enum class Effort { Default, Fastest };

// The whole input as one finished stream; nothing when the library fails.
[[nodiscard]] std::optional<Bytes> deflate(std::span<const std::uint8_t> in, Wrapper wrapper, Effort effort);

// The CRC-32 of the bytes (ZIP's and gzip's), continuing from crc.
[[nodiscard]] std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

} // namespace velkarn::savestate::formats::engine
