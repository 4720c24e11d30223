#include "rzip.h"

#include "zlibstream.h"

#include <algorithm>
#include <array>

namespace velkarn::savestate::formats {

namespace {

constexpr std::string_view magic = "#RZIPv";
constexpr std::int64_t headerSize = 20;

std::uint64_t little(std::span<const std::uint8_t> bytes)
{
    std::uint64_t value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

void putLittle(Bytes& out, std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

struct Header {
    std::uint32_t chunkSize;
    std::uint64_t totalSize;
};

Result<Header> readHeader(const ByteSource& file)
{
    using R = Result<Header>;
    std::array<std::uint8_t, headerSize> header{};
    if (!file.readAt(0, header))
        return R::failure("is damaged: its RZIP header is cut short");
    if (header[6] != 1 || header[7] != '#')
        return R::failure("is damaged or too new: its RZIP header says version " + std::to_string(header[6]) +
                          ", and Velkarn reads version 1");
    const auto chunkSize = static_cast<std::uint32_t>(little(std::span(header).subspan(8, 4)));
    const std::uint64_t totalSize = little(std::span(header).subspan(12, 8));
    if (chunkSize == 0)
        return R::failure("is damaged: its RZIP header gives a chunk size of 0");
    if (totalSize > static_cast<std::uint64_t>(maxDecoded))
        return R::failure("is damaged: its RZIP header claims " + std::to_string(totalSize) +
                          " bytes, far more than a save state holds");
    return Header{chunkSize, totalSize};
}

bool recognises(const ByteSource& file) { return file.startsWith(0, magic); }

Result<Bytes> decode(const ByteSource& file)
{
    using R = Result<Bytes>;
    auto packed = readWhole(file);
    if (!packed)
        return packed;
    const Bytes& in = packed.value();
    auto header = readHeader(MemorySource(in));
    if (!header)
        return R::failure(header.error());
    const auto total = static_cast<std::int64_t>(header.value().totalSize);
    Bytes stream;
    // Deflate packs at most about 1032 to 1: the header's total is believed no further.
    stream.reserve(std::min(static_cast<std::size_t>(total), in.size() * 1032));
    std::size_t at = headerSize;
    while (static_cast<std::int64_t>(stream.size()) < total) {
        if (in.size() - at < 4)
            return R::failure("is damaged: its RZIP data ends early");
        const std::uint64_t length = little(std::span(in).subspan(at, 4));
        at += 4;
        if (length > in.size() - at)
            return R::failure("is damaged: an RZIP chunk runs past the end of the file");
        const std::int64_t limit = std::min<std::int64_t>(header.value().chunkSize,
                                                          total - static_cast<std::int64_t>(stream.size()));
        const std::size_t before = stream.size();
        std::size_t consumed = 0;
        if (auto inflated = inflateInto(std::span(in).subspan(at, static_cast<std::size_t>(length)), Wrapper::Zlib,
                                        limit, stream, consumed);
            !inflated)
            return R::failure(inflated.error());
        if (consumed != length || stream.size() == before)
            return R::failure("is damaged: an RZIP chunk does not match its length");
        at += static_cast<std::size_t>(length);
    }
    if (at != in.size())
        return R::failure("is damaged: it has " + std::to_string(in.size() - at) + " bytes after its RZIP data");
    return stream;
}

Result<Bytes> encode(std::span<const std::uint8_t> stream, const ByteSource& original)
{
    auto header = readHeader(original);
    if (!header)
        return Result<Bytes>::failure(header.error());
    const std::size_t chunkSize = header.value().chunkSize;
    Bytes out(magic.begin(), magic.end());
    out.push_back(1);
    out.push_back('#');
    putLittle(out, chunkSize, 4);
    putLittle(out, stream.size(), 8);
    for (std::size_t at = 0; at < stream.size(); at += chunkSize) {
        auto chunk = deflateAll(stream.subspan(at, std::min(chunkSize, stream.size() - at)), Wrapper::Zlib);
        if (!chunk)
            return chunk;
        putLittle(out, chunk.value().size(), 4);
        out.insert(out.end(), chunk.value().begin(), chunk.value().end());
    }
    return out;
}

} // namespace

const ContainerFormat rzip{"RZIP", recognises, decode, encode};

} // namespace velkarn::savestate::formats
