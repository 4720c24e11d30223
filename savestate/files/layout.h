#pragma once

#include "savestate/game/fieldmap.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace velkarn::savestate {

// Where a field's bytes lie in a file or in a decoded stream: a position counted from 1.
struct Place {
    std::int64_t position;
    int width;

    [[nodiscard]] constexpr std::int64_t offset() const { return position - 1; }
    [[nodiscard]] constexpr std::int64_t end() const { return offset() + width; }
    constexpr bool operator==(const Place&) const = default;
};

// An unsigned number stored low byte first, as the game and every format here keep them.
[[nodiscard]] constexpr std::uint64_t littleEndian(std::span<const std::uint8_t> bytes)
{
    std::uint64_t value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

// Appends value's width low bytes, low byte first.
inline void appendLittleEndian(std::vector<std::uint8_t>& out, std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Puts value's low bytes over the bytes given, low byte first.
constexpr void storeLittleEndian(std::span<std::uint8_t> bytes, std::uint64_t value)
{
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// An ASCII digit, as headers and typed numbers hold them.
[[nodiscard]] constexpr bool isDigit(int c) { return c >= '0' && c <= '9'; }

// A field's value from its bytes: one unsigned byte, or two signed, low byte first.
[[nodiscard]] constexpr int fieldValue(std::span<const std::uint8_t> bytes, int width)
{
    if (width == 1)
        return bytes[0];
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(littleEndian(bytes.first(2))));
}

// A value's two bytes, low byte first; a one-byte field takes the first.
[[nodiscard]] constexpr std::array<std::uint8_t, 2> fieldBytes(int value)
{
    const auto bits = static_cast<std::uint16_t>(value);
    return {static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>(bits >> 8)};
}

// A run of bytes in a stream, from offset start (counted from 0).
struct Span {
    std::int64_t start;
    std::int64_t length;

    [[nodiscard]] constexpr std::int64_t end() const { return start + length; }
    constexpr bool operator==(const Span&) const = default;
};

// Where a state keeps the game's two memory regions.
struct Layout {
    Span workRam;
    Span bwRam;

    [[nodiscard]] constexpr const Span& span(Region region) const
    {
        return region == Region::WorkRam ? workRam : bwRam;
    }
    [[nodiscard]] constexpr Place place(const SaveField& field) const
    {
        return {span(field.region).start + field.offset + 1, field.width};
    }
    // Whether the region, as the state keeps it, is long enough for the field.
    [[nodiscard]] constexpr bool holds(const SaveField& field) const
    {
        return field.offset >= 0 && field.offset + field.width <= span(field.region).length;
    }
    constexpr bool operator==(const Layout&) const = default;
};

} // namespace velkarn::savestate
