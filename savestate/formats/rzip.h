#pragma once

#include "savestate/formats/format.h"

namespace velkarn::savestate::formats {

// RetroArch's compressed states: "#RZIPv", the version 1, "#", a 32-bit little-endian
// chunk size, a 64-bit little-endian total size, then chunks of a 32-bit little-endian
// length and a zlib stream that inflates to at most the chunk size.
extern const ContainerFormat rzip;

} // namespace velkarn::savestate::formats
