#include "emulatorfiles.h"

#include "savestate/formats/zlibstream.h"

#include <cstring>
#include <stdexcept>

namespace velkarn::testing {

std::filesystem::path emulatorFixture(const std::string& name)
{
    return std::filesystem::path(VELKARN_FIXTURES) / "emulators" / name;
}

namespace {

namespace formats = savestate::formats;

// Test files are read and made through the core's own seam to the compression library, so
// the tests built for the browser use pako, as the page does.
constexpr std::int64_t noLimit = std::int64_t{1} << 40;

// Inflates one stream; returns the bytes of input it used.
std::size_t inflateOne(const std::uint8_t* in, std::size_t size, formats::Wrapper wrapper, Bytes& out)
{
    std::size_t used = 0;
    if (!formats::inflateInto(std::span(in, size), wrapper, noLimit, out, used))
        throw std::runtime_error("inflate failed");
    return used;
}

// At zlib's fastest level, as Mesen 2 and RetroArch pack their states.
Bytes packFast(std::span<const std::uint8_t> in, formats::Wrapper wrapper)
{
    auto packed = formats::deflateAll(in, wrapper, formats::Effort::Fastest);
    if (!packed)
        throw std::runtime_error("deflate failed");
    return packed.value();
}

std::uint64_t little(const Bytes& bytes, std::size_t at, int width)
{
    if (at + static_cast<std::size_t>(width) > bytes.size())
        throw std::runtime_error("cut short");
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

} // namespace

Bytes gunzip(const Bytes& file)
{
    Bytes out;
    if (inflateOne(file.data(), file.size(), formats::Wrapper::Gzip, out) != file.size())
        throw std::runtime_error("data after the gzip member");
    return out;
}

Unrzipped unrzip(const Bytes& file)
{
    if (file.size() < 20 || std::memcmp(file.data(), "#RZIPv\x01#", 8) != 0)
        throw std::runtime_error("not RZIP version 1");
    Unrzipped result{{}, static_cast<std::uint32_t>(little(file, 8, 4))};
    const std::uint64_t total = little(file, 12, 8);
    std::size_t at = 20;
    while (at < file.size()) {
        const auto length = static_cast<std::size_t>(little(file, at, 4));
        at += 4;
        if (at + length > file.size())
            throw std::runtime_error("chunk past the end");
        Bytes chunk;
        if (inflateOne(file.data() + at, length, formats::Wrapper::Zlib, chunk) != length)
            throw std::runtime_error("chunk length mismatch");
        if (chunk.size() > result.chunkSize)
            throw std::runtime_error("chunk larger than the chunk size");
        result.stream.insert(result.stream.end(), chunk.begin(), chunk.end());
        at += length;
    }
    if (result.stream.size() != total)
        throw std::runtime_error("sizes do not add up");
    return result;
}

Unmessed unmesen(const Bytes& file)
{
    if (file.size() < 35 || std::memcmp(file.data(), "MSS", 3) != 0 || little(file, 7, 4) != 4)
        throw std::runtime_error("not a Mesen 2 state of format 4");
    std::size_t at = 35 + static_cast<std::size_t>(little(file, 31, 4)); // after the screenshot
    at += 4 + static_cast<std::size_t>(little(file, at, 4));            // after the ROM's name
    if (at + 9 > file.size() || file[at] != 1)
        throw std::runtime_error("no compressed body");
    const auto unpacked = static_cast<std::size_t>(little(file, at + 1, 4));
    const auto packed = static_cast<std::size_t>(little(file, at + 5, 4));
    if (at + 9 + packed != file.size())
        throw std::runtime_error("the body is not the file's end");
    Unmessed result{Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(at)), {}};
    if (inflateOne(file.data() + at + 9, packed, formats::Wrapper::Zlib, result.body) != packed || result.body.size() != unpacked)
        throw std::runtime_error("the body's lengths do not add up");
    return result;
}

Bytes mesenOf(const Bytes& kept, const Bytes& body)
{
    const Bytes packed = packFast(body, formats::Wrapper::Zlib);
    const std::size_t packedSize = packed.size();
    Bytes out = kept;
    out.push_back(1);
    for (const std::uint64_t v : {std::uint64_t{body.size()}, std::uint64_t{packedSize}}) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize));
    return out;
}

Bytes gzipOf(const Bytes& stream) { return packFast(stream, formats::Wrapper::Gzip); }

Bytes rzipOf(const Bytes& stream, std::uint32_t chunk, std::vector<std::size_t> pieces)
{
    Bytes out{'#', 'R', 'Z', 'I', 'P', 'v', 1, '#'};
    auto little = [&](std::uint64_t v, int width) {
        for (int i = 0; i < width; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    little(chunk, 4);
    little(stream.size(), 8);
    std::size_t piece = 0;
    for (std::size_t at = 0; at < stream.size();) {
        const std::size_t wanted = piece < pieces.size() ? pieces[piece++] : chunk;
        const std::size_t size = std::min<std::size_t>(wanted, stream.size() - at);
        const Bytes packed = packFast(std::span(stream).subspan(at, size), formats::Wrapper::Zlib);
        little(packed.size(), 4);
        out.insert(out.end(), packed.begin(), packed.end());
        at += size;
    }
    return out;
}

} // namespace velkarn::testing
