#pragma once

#include "savestate/formats/format.h"

namespace velkarn::savestate::formats {

// A RetroArch state: "RASTATE", 0x01, then blocks of a four-character id, a 32-bit
// little-endian length and the data padded to 8 bytes; "MEM " holds the core's own state,
// "END " closes the list.
extern const StreamFormat retroArch;

} // namespace velkarn::savestate::formats
