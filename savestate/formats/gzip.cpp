#include "gzip.h"

#include "zlibstream.h"

#include <algorithm>

namespace velkarn::savestate::formats {

namespace {

bool recognises(const ByteSource& file) { return file.startsWith(0, "\x1f\x8b"); }

Result<Bytes> decode(const ByteSource& file)
{
    auto packed = readWhole(file);
    if (!packed)
        return packed;
    Bytes stream;
    // gzip ends with the stream's size (modulo 4 GiB): a hint for the buffer, never trusted.
    const Bytes& in = packed.value();
    if (in.size() >= 4) {
        const std::size_t hint = in[in.size() - 4] | (in[in.size() - 3] << 8) | (in[in.size() - 2] << 16) |
                                 (static_cast<std::size_t>(in[in.size() - 1]) << 24);
        // Deflate packs at most about 1032 to 1, so a larger claim is a lie.
        stream.reserve(std::min<std::size_t>({hint, in.size() * 1032, maxDecoded}));
    }
    std::size_t consumed = 0;
    if (auto inflated = inflateInto(packed.value(), Wrapper::Gzip, maxDecoded, stream, consumed); !inflated)
        return Result<Bytes>::failure(inflated.error());
    // Anything after the stream would be lost by the next write.
    if (consumed != packed.value().size())
        return Result<Bytes>::failure("is damaged: it has " + std::to_string(packed.value().size() - consumed) +
                                      " bytes after its gzip data");
    return stream;
}

Result<Bytes> encode(std::span<const std::uint8_t> stream, const ByteSource&)
{
    return deflateAll(stream, Wrapper::Gzip);
}

} // namespace

const ContainerFormat gzip{"gzip", recognises, decode, encode};

} // namespace velkarn::savestate::formats
