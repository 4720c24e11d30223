#pragma once

#include "savestate/formats/format.h"

namespace velkarn::savestate::formats {

// A Snes9x stream: "#!s9xsnp:" ("#!snes9x:" from Snes9x 1.43, as in Snes9x EX), a
// four-digit version and a newline, then named blocks of an 11-byte header ("NAM:123456:")
// and their data, whose lengths depend on the version and the build that wrote them. Work
// RAM is the block RAM; BW-RAM is the start of the block SRA.
extern const StreamFormat snes9x;

} // namespace velkarn::savestate::formats
