#pragma once

#include "format.h"

#include <span>

namespace velkarn::savestate::formats {

// Every format Velkarn edits, and where each may stand. Adding a format is its own file
// and one row here.
struct Known {
    const StreamFormat* format;
    bool bare;          // a file of its own
    bool packed;        // the stream inside a compressed container
    bool retroArchCore; // the core state inside a RetroArch state
};

[[nodiscard]] std::span<const Known> knownFormats();
[[nodiscard]] std::span<const ContainerFormat* const> containers();

} // namespace velkarn::savestate::formats
