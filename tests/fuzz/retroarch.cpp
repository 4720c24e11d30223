// RetroArch's RASTATE: the blocks, the core state it wraps, and the state it makes.
#include "fuzz/fuzzsupport.h"
#include "savestate/formats/retroarch.h"
#include "savestate/openstate.h"

// Tries the raw bytes as a RASTATE and, once recognised, checks both the span unwrapped from them
// and the kind reported when the same bytes are opened whole.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace velkarn::savestate;
    using velkarn::fuzz::require;
    const MemorySource stream(std::span(data, size));
    const auto size64 = static_cast<std::int64_t>(size);
    if (!formats::retroArch.recognises(stream, {0, size64}))
        return 0;
    const auto inner = formats::retroArch.wrapped(stream, {0, size64});
    if (inner)
        require(inner.value().start >= 0 && inner.value().end() <= size64, "the core's state lies inside RASTATE");
    const OpenState state = OpenState::of("slot.state", Bytes(data, data + size));
    // A failed open passes, since a recognised header can still hold a damaged body; only a
    // success under another kind fails.
    require(!state.ok() || state.kind() == "RetroArch", "a RASTATE opens as RetroArch's");
    return 0;
}
