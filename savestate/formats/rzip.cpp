/*
 * Unpacks RetroArch's RZIP files into the stream they hold and packs a stream back into the same
 * form. decode reads the whole file, has readHeader check the sizes, then inflates chunk after
 * chunk until the header's total is reached. It hands the chunk size back with the stream as the
 * packing, and encode cuts the new stream by that same size.
 */
#include "savestate/formats/rzip.h"

#include "savestate/formats/zlibstream.h"

#include <algorithm>
#include <array>

namespace velkarn::savestate::formats {

namespace {

constexpr std::string_view magic = "#RZIPv";
constexpr std::size_t headerSize = 20;
constexpr std::size_t lengthSize = 4;

struct Header {
    std::uint32_t chunkSize;
    std::uint64_t totalSize;
};

Result<Header> readHeader(std::span<const std::uint8_t> in)
{
    // The offsets below all lie in these 20 bytes: version at 6, "#" at 7, chunk size at 8 to 11,
    // total at 12 to 19.
    if (in.size() < headerSize)
        return damaged(words::marked("The file {file} is damaged: its RZIP header is cut short."));
    const auto header = in.first(headerSize);
    if (header[6] != 1 || header[7] != '#')
        return Failure{.kind = Fault::DamagedOrTooNew,
                       .says = words::marked("The file {file} is damaged or too new: its RZIP header says version {version}, and "
                                   "Velkarn reads version 1."),
                       .facts = {{"version", int{header[6]}}}};
    const auto chunkSize = static_cast<std::uint32_t>(littleEndian(header.subspan(8, 4)));
    const std::uint64_t totalSize = littleEndian(header.subspan(12, 8));
    if (chunkSize == 0)
        return damaged(words::marked("The file {file} is damaged: its RZIP header gives a chunk size of 0."));
    // Bounding the total here also lets decode convert it to a signed 64-bit number without loss.
    if (totalSize > static_cast<std::uint64_t>(maxDecoded))
        return damaged(words::marked("The file {file} is damaged: its RZIP header claims {size} bytes, far more than a save state holds."), {{"size", static_cast<std::int64_t>(totalSize)}});
    return Header{chunkSize, totalSize};
}

// Leaves the version out of the test, so a file of another version still reaches readHeader and
// gets the message that names it.
bool recognises(const ByteSource& file) { return file.startsWith(0, magic); }

Result<Decoded> decode(const ByteSource& file, std::string_view)
{
    auto packed = readWhole(file);
    if (!packed)
        return packed.failure();
    const Bytes& in = packed.value();
    auto header = readHeader(in);
    if (!header)
        return header.failure();
    const auto total = static_cast<std::int64_t>(header.value().totalSize);
    Decoded decoded{{}, {header.value().chunkSize}};
    Bytes& stream = decoded.stream;
    // The header's total is believed no further than deflate can pack.
    stream.reserve(std::min(static_cast<std::size_t>(total), mostUnpacked(in.size())));
    std::size_t at = headerSize;
    // A total of 0 skips the loop, and the file must then end right after the header.
    while (static_cast<std::int64_t>(stream.size()) < total) {
        // at never passes in.size(), as the header check and the length check below see to, so
        // this unsigned subtraction cannot wrap.
        if (in.size() - at < lengthSize)
            return damaged(words::marked("The file {file} is damaged: its RZIP data ends early."));
        const std::uint64_t length = littleEndian(std::span(in).subspan(at, lengthSize));
        at += lengthSize;
        if (length > in.size() - at)
            return damaged(words::marked("The file {file} is damaged: an RZIP chunk runs past the end of the file."));
        // The last chunk may fill only what is left of the total: with 300000 bytes in chunks of
        // 131072 the limits are 131072, 131072 and 37856.
        const std::int64_t limit = std::min<std::int64_t>(header.value().chunkSize,
                                                          total - static_cast<std::int64_t>(stream.size()));
        const std::size_t before = stream.size();
        std::size_t consumed = 0;
        if (auto inflated = inflateInto(std::span(in).subspan(at, static_cast<std::size_t>(length)), Wrapper::Zlib,
                                        limit, stream, consumed);
            !inflated)
            return inflated.failure();
        // The zlib stream must use up exactly the bytes its length announces. A chunk that yields
        // nothing is refused as well, so each pass brings the stream nearer to the total.
        if (consumed != length || stream.size() == before)
            return damaged(words::marked("The file {file} is damaged: an RZIP chunk does not match its length."));
        at += static_cast<std::size_t>(length);
    }
    if (at != in.size())
        return damaged(words::marked("The file {file} is damaged: it has {size} bytes after its RZIP data."), {{"size", static_cast<std::int64_t>(in.size() - at)}});
    return decoded;
}

Result<Bytes> encode(std::span<const std::uint8_t> stream, const Packing& packing)
{
    // Must be above 0, because the loop below advances by it; decode refuses a header that gives
    // 0.
    const std::size_t chunkSize = packing.chunkSize;
    Bytes out(magic.begin(), magic.end());
    out.push_back(1);
    out.push_back('#');
    appendLittleEndian(out, chunkSize, 4);
    appendLittleEndian(out, stream.size(), 8);
    for (std::size_t at = 0; at < stream.size(); at += chunkSize) {
        auto chunk = deflateAll(stream.subspan(at, std::min(chunkSize, stream.size() - at)), Wrapper::Zlib);
        if (!chunk)
            return chunk;
        appendLittleEndian(out, chunk.value().size(), lengthSize);
        out.insert(out.end(), chunk.value().begin(), chunk.value().end());
    }
    return out;
}

} // namespace

const ContainerFormat rzip{"RZIP", recognises, decode, encode, Container::Rzip};

} // namespace velkarn::savestate::formats
