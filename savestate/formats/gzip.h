#pragma once

#include "savestate/formats/format.h"

namespace velkarn::savestate::formats {

// Standalone Snes9x compresses its states with gzip.
extern const ContainerFormat gzip;

} // namespace velkarn::savestate::formats
