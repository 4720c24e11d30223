#pragma once

#include "format.h"

namespace velkarn::savestate::formats {

// ZSNES v143 keeps work RAM and the SA-1 BW-RAM at fixed offsets after its signature.
inline constexpr std::string_view zsnesSignature = "ZSNES Save State File";
inline constexpr Layout zsnesLayout{{0xC13, workRamSize}, {0x41D34, bwRamSize}};

extern const StreamFormat zsnes;

} // namespace velkarn::savestate::formats
