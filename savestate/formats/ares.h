#pragma once

#include "savestate/formats/format.h"

namespace velkarn::savestate::formats {

// An ares state (Game.bs1 ... Game.bs9): ares's raw serializer stream, no compression, no
// length field, fields at positions only. "BST1" like bsnes's, then the synchronize byte
// (1) and 16 bytes of NUL-padded version text where bsnes keeps a u32 length: the version
// tells the two apart. Trusted only for the versions, PPU bytes and lengths measured from
// ares's own states of a cartridge like the game's: work RAM at 0x28B (v126, version "125")
// or 0x28C (v148, "v146", its PPU byte at 0x215), BW-RAM 32,915 bytes before the end.
extern const StreamFormat ares;

} // namespace velkarn::savestate::formats
