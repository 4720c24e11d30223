/*
 * Inflates and deflates through zlib, turning its result codes and counters into Step values and
 * shortened spans. An Inflater keeps one z_stream between calls, so a caller checks ready() and
 * then calls run() repeatedly, each call going on where the last one stopped. deflate() does its
 * whole job in one call and shares only the choice of wrapper with it.
 */
#include "savestate/formats/zlibengine.h"

#include <zlib.h>

#include <algorithm>

namespace velkarn::savestate::formats::engine {

namespace {

// zlib reads the wrapper from this number: with MAX_WBITS at 15, 31 means gzip, -15 raw deflate
// data and 15 zlib's own header.
int windowBits(Wrapper wrapper)
{
    switch (wrapper) {
    case Wrapper::Gzip: return MAX_WBITS + 16;
    case Wrapper::Raw: return -MAX_WBITS;
    case Wrapper::Zlib: break;
    }
    return MAX_WBITS;
}

// zlib counts in uInt; it is fed at most this much at a time.
constexpr std::size_t slice = 1 << 30;

} // namespace

struct Inflater::Stream {
    z_stream z{};
    bool ready = false;
};

Inflater::Inflater(Wrapper wrapper) : stream_(std::make_unique<Stream>())
{
    stream_->ready = inflateInit2(&stream_->z, windowBits(wrapper)) == Z_OK;
}

Inflater::~Inflater()
{
    // Only a stream that inflateInit2 started holds memory to give back.
    if (stream_->ready)
        inflateEnd(&stream_->z);
}

bool Inflater::ready() const { return stream_->ready; }

Step Inflater::run(std::span<const std::uint8_t>& in, std::span<std::uint8_t>& out)
{
    z_stream& z = stream_->z;
    const auto given = static_cast<uInt>(std::min(slice, in.size()));
    const auto room = static_cast<uInt>(std::min(slice, out.size()));
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = given;
    z.next_out = out.data();
    z.avail_out = room;
    const int result = inflate(&z, Z_NO_FLUSH);
    in = in.subspan(given - z.avail_in);
    // avail_out is what zlib left unused: of 65536 bytes offered with 500 left, out moves on by
    // 65036.
    out = out.subspan(room - z.avail_out);
    switch (result) {
    case Z_OK: return Step::Ok;
    case Z_STREAM_END: return Step::StreamEnd;
    case Z_BUF_ERROR: return Step::NoRoom;
    case Z_DATA_ERROR: return Step::Corrupt;
    default: return Step::Failed;
    }
}

std::optional<Bytes> deflate(std::span<const std::uint8_t> in, Wrapper wrapper, Effort effort)
{
    z_stream z{};
    const int level = effort == Effort::Fastest ? Z_BEST_SPEED : Z_DEFAULT_COMPRESSION;
    if (deflateInit2(&z, level, Z_DEFLATED, windowBits(wrapper), 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // deflateBound needs the stream already set up; its upper bound lets the single Z_FINISH call
    // below reach Z_STREAM_END.
    Bytes out(deflateBound(&z, static_cast<uLong>(in.size())));
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = ::deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END)
        return std::nullopt;
    return out;
}

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc)
{
    uLong value = crc;
    // An empty input must skip zlib, whose crc32 answers 0 for a null buffer and would lose the
    // crc passed in.
    while (!bytes.empty()) {
        const auto part = static_cast<uInt>(std::min(slice, bytes.size()));
        value = ::crc32(value, bytes.data(), part);
        bytes = bytes.subspan(part);
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace velkarn::savestate::formats::engine
