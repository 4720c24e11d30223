#pragma once
// The promise every container keeps: what it unpacks, it packs again so that unpacking
// gives the same stream, within the unpack limit; an archive keeps its states and their
// names, and the one chosen.
#include "fuzz/fuzzsupport.h"
#include "savestate/formats/format.h"

namespace velkarn::fuzz {

inline int roundTrip(const savestate::formats::ContainerFormat& format, const std::uint8_t* data, std::size_t size)
{
    using namespace savestate;
    const MemorySource file(std::span(data, size));
    // As the program does: a container decodes only what it recognises.
    if (!format.recognises(file))
        return 0;
    auto decoded = format.decode(file, {});
    if (!decoded) {
        require(categoryOf(decoded.failure().kind) == Category::Content, "a container refuses for the content");
        require(!describe(decoded.failure()).empty(), "a refusal has a sentence");
        return 0;
    }
    const Bytes& stream = decoded.value().stream;
    require(static_cast<std::int64_t>(stream.size()) <= formats::maxDecoded, "nothing unpacks past the limit");
    auto encoded = format.encode(stream, decoded.value().packing);
    require(encoded.ok(), "what unpacks packs again");
    auto again = format.decode(MemorySource(encoded.value()), decoded.value().chosen);
    require(again.ok(), "what was packed unpacks");
    require(again.value().stream == stream, "decode, encode, decode gives the same stream");
    if (decoded.value().states.empty()) {
        require(again.value().packing.kept == decoded.value().packing.kept, "the bytes kept around the stream stay");
        return 0;
    }
    require(again.value().states.size() == decoded.value().states.size(), "an archive keeps every state");
    for (std::size_t i = 0; i < decoded.value().states.size(); ++i)
        require(again.value().states[i].name == decoded.value().states[i].name, "an archive keeps their names");
    require(again.value().chosen == decoded.value().chosen, "the state written is the one chosen");
    return 0;
}

} // namespace velkarn::fuzz
