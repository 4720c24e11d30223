#include "savestate/formats/zlibstream.h"

#include <zlib.h>

#include <algorithm>

namespace velkarn::savestate::formats {

namespace {

int windowBits(Wrapper wrapper) { return wrapper == Wrapper::Gzip ? MAX_WBITS + 16 : MAX_WBITS; }

// zlib counts in uInt; feed it at most this much at a time.
constexpr std::size_t slice = 1 << 30;

} // namespace

namespace {

// Inflates in, never past limit bytes of output, into out; with no out, into a small buffer
// used again and again, so only the count of bytes is kept.
Status inflateStream(std::span<const std::uint8_t> in, Wrapper wrapper, std::int64_t limit, Bytes* out,
                     std::size_t& consumed)
{
    z_stream z{};
    if (inflateInit2(&z, windowBits(wrapper)) != Z_OK)
        return damaged("its compressed data cannot be unpacked (out of memory)");
    Bytes discard;
    Bytes& into = out ? *out : discard;
    const std::size_t begin = into.size();
    std::int64_t produced = 0;
    std::size_t fed = 0;
    int result = Z_OK;
    for (;;) {
        if (z.avail_in == 0 && fed < in.size()) {
            const std::size_t take = std::min(slice, in.size() - fed);
            z.next_in = const_cast<Bytef*>(in.data() + fed);
            z.avail_in = static_cast<uInt>(take);
            fed += take;
        }
        if (produced > limit)
            break;
        // One byte past the limit is room enough to tell a stream that ends there from one that goes on.
        // A buffer reserved for the whole stream is filled in one go.
        const std::size_t step = out ? std::max<std::size_t>(into.capacity() - into.size(), 1 << 20) : 1 << 16;
        const auto room = static_cast<std::size_t>(std::min<std::int64_t>(limit - produced + 1, static_cast<std::int64_t>(step)));
        const std::size_t at = out ? into.size() : 0;
        into.resize(at + room);
        z.next_out = into.data() + at;
        z.avail_out = static_cast<uInt>(room);
        result = inflate(&z, Z_NO_FLUSH);
        const std::size_t got = room - z.avail_out;
        produced += static_cast<std::int64_t>(got);
        into.resize(at + got);
        if (result == Z_STREAM_END || (result != Z_OK && result != Z_BUF_ERROR))
            break;
        if (result == Z_BUF_ERROR && z.avail_in == 0 && fed == in.size())
            break; // the input ran out before the stream ended
    }
    consumed = fed - z.avail_in;
    inflateEnd(&z);
    if (out)
        produced = static_cast<std::int64_t>(into.size() - begin);
    if (produced > limit)
        return damaged("its compressed data unpacks to more than it says");
    if (result == Z_STREAM_END)
        return success();
    if (result == Z_DATA_ERROR)
        return damaged(wrapper == Wrapper::Gzip ? "its gzip data is corrupt or fails its check"
                                                : "its compressed data is corrupt");
    return damaged("its compressed data ends early");
}

} // namespace

Status inflateInto(std::span<const std::uint8_t> in, Wrapper wrapper, std::int64_t limit, Bytes& out,
                   std::size_t& consumed)
{
    return inflateStream(in, wrapper, limit, &out, consumed);
}

Status inflateCounting(std::span<const std::uint8_t> in, Wrapper wrapper, std::int64_t limit, std::size_t& consumed)
{
    return inflateStream(in, wrapper, limit, nullptr, consumed);
}

Result<Bytes> deflateAll(std::span<const std::uint8_t> in, Wrapper wrapper)
{
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits(wrapper), 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return Failure{.kind = Fault::EncodeFailed, .detail = "compressing the state failed (out of memory)"};
    Bytes out(deflateBound(&z, static_cast<uLong>(in.size())));
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END)
        return Failure{.kind = Fault::EncodeFailed, .detail = "compressing the state failed"};
    return out;
}

} // namespace velkarn::savestate::formats
