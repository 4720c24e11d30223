#include "formats.h"

#include "gzip.h"
#include "retroarch.h"
#include "rzip.h"
#include "snes9x.h"
#include "zsnes.h"

#include <array>

namespace velkarn::savestate::formats {

namespace {

// Tried in this order on the first bytes. ZSNES never compresses its states.
const std::array<Known, 3> known{{
    {&zsnes, true, false, false},
    {&retroArch, true, true, false},
    {&snes9x, true, true, true},
}};

const std::array<const ContainerFormat*, 2> packers{&gzip, &rzip};

} // namespace

std::span<const Known> knownFormats() { return known; }
std::span<const ContainerFormat* const> containers() { return packers; }

} // namespace velkarn::savestate::formats
