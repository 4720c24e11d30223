#pragma once

#include "savestate/bytesource.h"
#include "savestate/layout.h"
#include "savestate/result.h"

#include <span>
#include <string>
#include <string_view>

namespace velkarn::savestate::formats {

// How one emulator lays out its state. recognises() looks at the first bytes of the part
// of the stream given; locate() walks its structure and says where the game's memory lies
// in the stream, or why it cannot: the reason completes "The file "..." ", as in
// "is damaged: its RAM block runs past the end of the stream".
struct StreamFormat {
    std::string_view name;
    bool (*recognises)(const ByteSource& stream, Span within);
    Result<Layout> (*locate)(const ByteSource& stream, Span within);
};

// A compressed wrapper around a stream. decode() stops at maxDecoded bytes; encode()
// wraps a stream the way the original file was wrapped.
struct ContainerFormat {
    std::string_view name;
    bool (*recognises)(const ByteSource& file);
    Result<Bytes> (*decode)(const ByteSource& file);
    Result<Bytes> (*encode)(std::span<const std::uint8_t> stream, const ByteSource& original);
};

// Whether the part of the stream given begins with magic.
[[nodiscard]] bool startsWithMagic(const ByteSource& stream, Span within, std::string_view magic);

// The bytes as text for a message: printable ASCII kept, anything else shown as '?'.
[[nodiscard]] std::string printable(std::span<const std::uint8_t> bytes);

// First bytes for a message: as quoted text when they are text, otherwise in hexadecimal.
[[nodiscard]] std::string describeStart(std::span<const std::uint8_t> bytes);

// No state this program knows comes near it; more is a damaged or hostile file.
inline constexpr std::int64_t maxDecoded = 64 * 1024 * 1024;

// The whole file in memory, refused past maxDecoded bytes.
[[nodiscard]] Result<Bytes> readWhole(const ByteSource& file);

} // namespace velkarn::savestate::formats
