#pragma once

#include "savestate/formats/format.h"

namespace velkarn::savestate::formats {

// Beetle Supafaust (libretro's port of Mednafen's snes_faust): Mednafen's data-only state.
// Sections one after another, each a 32-byte name and an 8-byte canary, then the section's
// variables raw, with no names and no lengths; then 1,024 bytes of slack. Trusted only at the
// one length measured for a cartridge like the game's, with every section's name and canary
// where the core put them: the core itself takes a stream cut short or with a section renamed
// without a word. Work RAM is SNES's first variable, BW-RAM CART's.
extern const StreamFormat supafaust;

} // namespace velkarn::savestate::formats
