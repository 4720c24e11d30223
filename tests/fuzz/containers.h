#pragma once
// The promise every container keeps: what it unpacks, it packs again so that unpacking
// gives the same stream, within the unpack limit.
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
    auto decoded = format.decode(file);
    if (!decoded) {
        require(categoryOf(decoded.failure().kind) == Category::Content, "a container refuses for the content");
        require(!describe(decoded.failure()).empty(), "a refusal has a sentence");
        return 0;
    }
    const Bytes& stream = decoded.value().stream;
    require(static_cast<std::int64_t>(stream.size()) <= formats::maxDecoded, "nothing unpacks past the limit");
    auto encoded = format.encode(stream, decoded.value().packing);
    require(encoded.ok(), "what unpacks packs again");
    auto again = format.decode(MemorySource(encoded.value()));
    require(again.ok(), "what was packed unpacks");
    require(again.value().stream == stream, "decode, encode, decode gives the same stream");
    require(again.value().packing.kept == decoded.value().packing.kept, "the bytes kept around the stream stay");
    return 0;
}

} // namespace velkarn::fuzz
