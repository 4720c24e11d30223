#include "formats.h"

#include "bsnes.h"
#include "gzip.h"
#include "mesen2.h"
#include "retroarch.h"
#include "rzip.h"
#include "snes9x.h"
#include "zsnes.h"

#include <array>

namespace velkarn::savestate::formats {

namespace {

// Tried in this order on the first bytes. ZSNES never compresses its states.
const std::array<Known, 4> known{{
    {&zsnes, true, false, false},
    {&retroArch, true, true, false},
    {&snes9x, true, true, true},
    {&bsnes, true, true, true},
}};

const std::array<const ContainerFormat*, 3> packers{&gzip, &rzip, &mesen2};

} // namespace

std::span<const Known> knownFormats() { return known; }
std::span<const ContainerFormat* const> containers() { return packers; }

} // namespace velkarn::savestate::formats
