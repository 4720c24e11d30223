#pragma once

#include "savestate/formats/format.h"

namespace velkarn::savestate::formats {

// snes9x2005 and snes9x2005 "plus" (MinUI's default core): the emulator's structures as they
// lie in memory, with no header, names or lengths, and a length that depends on the build.
// Known by what the emulator's reset leaves in its register block (Memory.FillRAM), so tried
// after every format with a signature; then edited only at a length measured from the core's
// own states (x86-64 and 64-bit ARM, and 32-bit ARM, each plain and plus).
extern const StreamFormat snes9x2005;

} // namespace velkarn::savestate::formats
