#pragma once

#include "fieldmap.h"

#include <cstdint>

namespace velkarn::savestate {

// Where a field's bytes lie in a file or in a decoded stream: a position counted from 1.
struct Place {
    std::int64_t position;
    int width;

    [[nodiscard]] constexpr std::int64_t offset() const { return position - 1; }
    [[nodiscard]] constexpr std::int64_t end() const { return offset() + width; }
    [[nodiscard]] constexpr int minimum() const { return width == 1 ? 0 : -32768; }
    [[nodiscard]] constexpr int maximum() const { return width == 1 ? 255 : 32767; }
    constexpr bool operator==(const Place&) const = default;
};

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
