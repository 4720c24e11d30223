// gzip, as a Snes9x state is packed.
#include "fuzz/containers.h"
#include "savestate/formats/gzip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return velkarn::fuzz::roundTrip(velkarn::savestate::formats::gzip, data, size);
}
