#include "gzip.h"

#include "zlibstream.h"

namespace velkarn::savestate::formats {

namespace {

bool recognises(const ByteSource& file) { return file.startsWith(0, "\x1f\x8b"); }

Result<Bytes> decode(const ByteSource& file)
{
    auto packed = readWhole(file);
    if (!packed)
        return packed;
    Bytes stream;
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
