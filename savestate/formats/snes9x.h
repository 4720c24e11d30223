#pragma once

#include "format.h"

#include <optional>

namespace velkarn::savestate::formats {

// "#!s9xsnp:" and a four-digit version, then a newline.
inline constexpr std::string_view snes9xMagic = "#!s9xsnp:";
inline constexpr std::int64_t snes9xHeaderSize = 14;

// A Snes9x stream: named blocks of an 11-byte header ("NAM:123456:") and their data.
// Work RAM is the block RAM; BW-RAM is the start of the block SRA.
extern const StreamFormat snes9x;

// The data of the first block with that name, if the stream is whole.
struct Snes9xBlock {
    std::string name;
    Span data;
};
[[nodiscard]] Result<std::vector<Snes9xBlock>> snes9xBlocks(const ByteSource& stream, Span within);

} // namespace velkarn::savestate::formats
