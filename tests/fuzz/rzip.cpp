// RZIP, RetroArch's compressed states.
#include "fuzz/containers.h"
#include "savestate/formats/rzip.h"

// Runs the shared round-trip check on the RZIP format and returns its result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return velkarn::fuzz::roundTrip(velkarn::savestate::formats::rzip, data, size);
}
