#pragma once

#include "savestate/formats/format.h"

namespace velkarn::savestate::formats {

// ZSNES v143 keeps work RAM and the SA-1 BW-RAM at fixed offsets after its signature.
extern const StreamFormat zsnes;

} // namespace velkarn::savestate::formats
