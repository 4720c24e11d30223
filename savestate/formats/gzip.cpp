#include "savestate/formats/gzip.h"

#include "savestate/formats/zlibstream.h"

#include <algorithm>

namespace velkarn::savestate::formats {

namespace {

bool recognises(const ByteSource& file) { return file.startsWith(0, "\x1f\x8b"); }

Result<Decoded> decode(const ByteSource& file, std::string_view)
{
    auto packed = readWhole(file);
    if (!packed)
        return packed.failure();
    const Bytes& in = packed.value();
    Decoded decoded;
    // A member that ends the file ends with the stream's size (modulo 4 GiB, far past any
    // state). A stream is kept only up to that claim and only when the claim is one a state
    // can make, so a member that lies costs no more memory than it claims; no deflate stream
    // unpacks further than mostUnpacked() either.
    const std::size_t most = mostUnpacked(in.size());
    const std::uint64_t claimed = in.size() >= 4 ? littleEndian(std::span(in).last(4)) : most + 1;
    std::size_t consumed = 0;
    if (claimed <= most) {
        decoded.stream.reserve(static_cast<std::size_t>(claimed));
        const auto inflated =
            inflateInto(in, Wrapper::Gzip, static_cast<std::int64_t>(claimed), decoded.stream, consumed);
        if (inflated) {
            // Anything after the stream would be lost by the next write.
            if (consumed != in.size())
                return damaged(words::marked("The file {file} is damaged: it has {size} bytes after its gzip data."), {{"size", static_cast<std::int64_t>(in.size() - consumed)}});
            return decoded;
        }
        decoded.stream = Bytes();
    }
    // Past its claim, or a claim past any state: the last bytes may not be a trailer at all
    // (a file cut short, or with bytes after its data). What the stream really is decides
    // the message; it is counted in a small buffer, never kept.
    if (auto counted = inflateCounting(in, Wrapper::Gzip, static_cast<std::int64_t>(most), consumed); !counted)
        return counted.failure();
    if (consumed != in.size())
        return damaged(words::marked("The file {file} is damaged: it has {size} bytes after its gzip data."), {{"size", static_cast<std::int64_t>(in.size() - consumed)}});
    return damaged(words::marked("The file {file} is damaged: its compressed data unpacks to more than it says."));
}

Result<Bytes> encode(std::span<const std::uint8_t> stream, const Packing&) { return deflateAll(stream, Wrapper::Gzip); }

} // namespace

const ContainerFormat gzip{"gzip", recognises, decode, encode, Container::Gzip};

} // namespace velkarn::savestate::formats
