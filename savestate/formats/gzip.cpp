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
    // A member that ends the file ends with the stream's size (modulo 4 GiB, far past any
    // state): the stream is kept only up to that claim, so a member that lies about it costs
    // no more memory than it claims. No deflate stream unpacks further than mostUnpacked().
    const std::size_t most = mostUnpacked(in.size());
    const std::size_t claim = in.size() >= 4 ? std::min<std::size_t>(littleEndian(std::span(in).last(4)), most) : most;
    decoded.stream.reserve(claim);
    std::size_t consumed = 0;
    if (auto inflated = inflateInto(in, Wrapper::Gzip, static_cast<std::int64_t>(claim), decoded.stream, consumed);
        !inflated) {
        if (claim == most)
            return inflated.failure();
        // Past its claim: the last bytes may not be a trailer at all (a file cut short, or
        // with bytes after its data). What the stream really is decides the message; it is
        // counted, not kept.
        decoded.stream = Bytes();
        if (auto counted = inflateCounting(in, Wrapper::Gzip, static_cast<std::int64_t>(most), consumed); !counted)
            return counted.failure();
        if (consumed == in.size())
            return inflated.failure();
    }
    // Anything after the stream would be lost by the next write.
    if (consumed != in.size())
        return damaged("it has " + std::to_string(in.size() - consumed) + " bytes after its gzip data");
    return decoded;
}

Result<Bytes> encode(std::span<const std::uint8_t> stream, const Packing&) { return deflateAll(stream, Wrapper::Gzip); }

} // namespace

const ContainerFormat gzip{"gzip", recognises, decode, encode};

} // namespace velkarn::savestate::formats
