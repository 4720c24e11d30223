#pragma once

#include "savestate/formats/format.h"

namespace velkarn::savestate::formats {

// A Mesen 2 state (.mss), format version 4 as Mesen 2.1 writes it: "MSS", the emulator's
// version, the format version, the console type, a zlib-compressed screenshot and the
// ROM's file name, then the body: a compressed flag, the unpacked and packed lengths and
// one zlib stream of named entries (name, NUL, u32 LE size, bytes). Work RAM is the entry
// memoryManager.workRam, BW-RAM the start of cart.saveRam, found by name.
extern const ContainerFormat mesen2;

} // namespace velkarn::savestate::formats
