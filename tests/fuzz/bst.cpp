// A loose bsnes quick state.
#include "fuzz/containers.h"
#include "savestate/formats/bst.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return velkarn::fuzz::roundTrip(velkarn::savestate::formats::quickState, data, size);
}
