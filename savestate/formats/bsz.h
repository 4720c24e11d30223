#pragma once

#include "savestate/formats/format.h"

// Standalone bsnes keeps every state of a game in one ZIP archive beside it (Game.bsz): each
// entry a quick state (.bst), stored, with its CRC-32 and DOS time. Velkarn reads stored and
// deflated entries and writes back the subset bsnes writes: the chosen entry stored, with the
// time of the write; every other entry's bytes as they were.
namespace velkarn::savestate::formats {

extern const ContainerFormat bsnesArchive;

} // namespace velkarn::savestate::formats
