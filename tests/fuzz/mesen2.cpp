// Mesen 2's state file and its packed body.
#include "fuzz/containers.h"
#include "savestate/formats/mesen2.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return velkarn::fuzz::roundTrip(velkarn::savestate::formats::mesen2, data, size);
}
