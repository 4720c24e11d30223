#pragma once

#include "savestate/formats/format.h"

namespace velkarn::savestate::formats {

// A bsnes stream: "BST1", then fields at positions only, no names. Trusted only for the
// versions, settings and lengths measured from the emulators' own states of a cartridge
// like the game's (SA-1, 32 KiB BW-RAM):
// - bsnes v115 and bsnes-hd: a 538-byte header (the stream's length as u32 LE, 16 bytes of
//   version text, a 512-byte description, the synchronize and fast-PPU flags); work RAM
//   at 0x284, BW-RAM 32,915 bytes before the end.
// - bsnes-mercury: serializer version 27 as u32 LE, a 600-byte header with the profile's
//   name at bytes 584-599; work RAM at 0x2AA3, BW-RAM 34,963 bytes before the end.
extern const StreamFormat bsnes;

} // namespace velkarn::savestate::formats
