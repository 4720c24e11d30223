// The formats that hold the game's memory, on a bare stream: each recogniser, and each
// locator (Snes9x's blocks, the bsnes gate, ZSNES, RetroArch's RASTATE): what they find lies
// inside the stream, or, where it runs past its end (a ZSNES state's regions lie at fixed
// places, whatever its length), the open state refuses it field by field as too short.
#include "fuzz/fuzzsupport.h"
#include "savestate/formats/formats.h"
#include "savestate/openstate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace velkarn::savestate;
    using velkarn::fuzz::require;
    const MemorySource stream(std::span(data, size));
    const auto size64 = static_cast<std::int64_t>(size);
    const auto inside = [&](const Span& span) { return span.start >= 0 && span.length >= 0 && span.end() <= size64; };
    const auto refusedPastTheEnd = [&](const formats::StreamFormat& format, Region region, const Span& span) {
        if (span.start < 0 || span.length < 0)
            return false;
        if (span.end() <= size64 || span.length == 0)
            return true;
        const OpenState state = OpenState::of("slot", Bytes(data, data + size));
        if (!state.ok() || state.kind() != format.name)
            return true; // another format takes the file first
        const auto last = state.read(SaveField{region, span.length - 1, 1});
        return !last.ok() && last.failure().kind == Fault::TooShort;
    };
    for (const formats::Known& known : formats::knownFormats()) {
        const formats::StreamFormat& format = *known.format;
        if (!format.recognises(stream, {0, size64}))
            continue;
        if (format.wrapped) {
            const auto inner = format.wrapped(stream, {0, size64});
            require(!inner || inside(inner.value()), "a wrapped state lies inside its wrapper");
            continue;
        }
        const auto layout = format.locate(stream, {0, size64});
        if (!layout) {
            require(categoryOf(layout.failure().kind) == Category::Content, "a locator refuses for the content");
            continue;
        }
        require(refusedPastTheEnd(format, Region::WorkRam, layout.value().workRam) &&
                    refusedPastTheEnd(format, Region::BwRam, layout.value().bwRam),
                "the regions lie inside the stream, or what runs past its end is refused");
    }
    return 0;
}
