#include "savestate/formats/gzip.h"

#include "savestate/formats/zlibstream.h"

#include <algorithm>

namespace velkarn::savestate::formats {

namespace {

bool recognises(const ByteSource& file) { return file.startsWith(0, "\x1f\x8b"); }

Result<Decoded> decode(const ByteSource& file)
{
    auto packed = readWhole(file);
    if (!packed)
        return packed.failure();
    const Bytes& in = packed.value();
    Decoded decoded;
    // gzip ends with the stream's size (modulo 4 GiB): a hint for the buffer, never trusted.
    if (in.size() >= 4)
        decoded.stream.reserve(std::min<std::size_t>(littleEndian(std::span(in).last(4)), mostUnpacked(in.size())));
    std::size_t consumed = 0;
    // No deflate stream unpacks further than mostUnpacked(); one that tries is damaged.
    if (auto inflated = inflateInto(in, Wrapper::Gzip, static_cast<std::int64_t>(mostUnpacked(in.size())),
                                    decoded.stream, consumed);
        !inflated)
        return inflated.failure();
    // Anything after the stream would be lost by the next write.
    if (consumed != in.size())
        return damaged("it has " + std::to_string(in.size() - consumed) + " bytes after its gzip data");
    return decoded;
}

Result<Bytes> encode(std::span<const std::uint8_t> stream, const Packing&) { return deflateAll(stream, Wrapper::Gzip); }

} // namespace

const ContainerFormat gzip{"gzip", recognises, decode, encode};

} // namespace velkarn::savestate::formats
