// Standalone bsnes's archive of quick states.
#include "fuzz/containers.h"
#include "savestate/formats/bsz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return velkarn::fuzz::roundTrip(velkarn::savestate::formats::bsnesArchive, data, size);
}
