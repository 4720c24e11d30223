#pragma once

#include "savestate/formats/format.h"

namespace velkarn::savestate::formats {

// Mednafen's own states (.mc0-.mc9), inside their gzip: "MDFNSVST", the time, the version,
// the decoded length, a preview picture whose size the header gives, then sections of named
// entries. Its SNES modules: snes_faust keeps work RAM in SNES/WRAM and BW-RAM in
// CART/&CartRAM[0], found by name; snes (bsnes-based) keeps bsnes's own serializer stream as
// DATA's first entry, OmniCat, trusted only at the length measured.
extern const StreamFormat mednafen;

} // namespace velkarn::savestate::formats
