#include "savestate/formats/zlibengine.h"

#include <emscripten.h>

#include <algorithm>

// pako's zlib-level inflate and deflate, driven exactly as zlib's: the stream's input and
// output are views of this module's memory at the C++ buffers, so nothing is copied, and
// pako stops where zlib stops (at the end of a stream or of the room given). The views are
// taken again at every call, as memory may have grown between calls. In the page pako is
// the global its script set; under node it is required (NODE_PATH=/usr/share/nodejs).

// clang-format off
EM_JS(int, velkarn_pako_open, (int deflating, int windowBits, int level), {
    var pako = typeof globalThis.pako !== 'undefined' ? globalThis.pako : require('pako');
    var streams = Module.velkarnStreams || (Module.velkarnStreams = [null]);
    var strm = new pako.Zstream();
    var result = deflating ? pako.zlib_deflate.deflateInit2(strm, level, 8, windowBits, 8, 0)
                           : pako.zlib_inflate.inflateInit2(strm, windowBits);
    if (result !== 0)
        return 0;
    streams.push({ strm: strm, deflating: deflating, pako: pako });
    return streams.length - 1;
});

// Returns zlib's code; *used and *made say how much input it took and output it gave.
EM_JS(int, velkarn_pako_run, (int handle, const void* input, int inLength, void* output, int outLength, int finish,
                              int* used, int* made), {
    var entry = Module.velkarnStreams[handle];
    var strm = entry.strm;
    strm.input = HEAPU8;
    strm.next_in = input;
    strm.avail_in = inLength;
    strm.output = HEAPU8;
    strm.next_out = output;
    strm.avail_out = outLength;
    var result = entry.deflating ? entry.pako.zlib_deflate.deflate(strm, finish ? 4 : 0)
                                 : entry.pako.zlib_inflate.inflate(strm, 0);
    HEAP32[used >> 2] = strm.next_in - input;
    HEAP32[made >> 2] = strm.next_out - output;
    return result;
});

// pako's own CRC-32 (lib/zlib/crc32.js): in the page the global its script set, under node
// required from Debian's node-pako.
EM_JS(int, velkarn_pako_crc32, (int crc, const void* data, int length), {
    var crc32 = typeof globalThis.velkarnCrc32 !== 'undefined' ? globalThis.velkarnCrc32
                                                               : require('pako/lib/zlib/crc32.js');
    return crc32(crc, HEAPU8, length, data) | 0;
});

EM_JS(void, velkarn_pako_close, (int handle), {
    var entry = Module.velkarnStreams[handle];
    if (entry.deflating)
        entry.pako.zlib_deflate.deflateEnd(entry.strm);
    else
        entry.pako.zlib_inflate.inflateEnd(entry.strm);
    Module.velkarnStreams[handle] = null;
});
// clang-format on

namespace velkarn::savestate::formats::engine {

namespace {

int windowBits(Wrapper wrapper)
{
    switch (wrapper) {
    case Wrapper::Gzip: return 15 + 16;
    case Wrapper::Raw: return -15;
    case Wrapper::Zlib: break;
    }
    return 15;
}

// zlib's codes, which pako keeps.
constexpr int zOk = 0;
constexpr int zStreamEnd = 1;
constexpr int zBufError = -5;
constexpr int zDataError = -3;

// A module's memory is below 2 GiB: calls take at most this much at a time.
constexpr std::size_t slice = 1 << 30;

} // namespace

struct Inflater::Stream {
    int handle = 0;
};

Inflater::Inflater(Wrapper wrapper) : stream_(std::make_unique<Stream>())
{
    stream_->handle = velkarn_pako_open(0, windowBits(wrapper), 0);
}

Inflater::~Inflater()
{
    if (stream_->handle)
        velkarn_pako_close(stream_->handle);
}

bool Inflater::ready() const { return stream_->handle != 0; }

Step Inflater::run(std::span<const std::uint8_t>& in, std::span<std::uint8_t>& out)
{
    int used = 0;
    int made = 0;
    const int result = velkarn_pako_run(stream_->handle, in.data(), static_cast<int>(std::min(slice, in.size())),
                                        out.data(), static_cast<int>(std::min(slice, out.size())), 0, &used, &made);
    in = in.subspan(static_cast<std::size_t>(used));
    out = out.subspan(static_cast<std::size_t>(made));
    switch (result) {
    case zOk: return Step::Ok;
    case zStreamEnd: return Step::StreamEnd;
    case zBufError: return Step::NoRoom;
    case zDataError: return Step::Corrupt;
    default: return Step::Failed;
    }
}

std::optional<Bytes> deflate(std::span<const std::uint8_t> in, Wrapper wrapper, Effort effort)
{
    const int level = effort == Effort::Fastest ? 1 : -1;
    const int handle = velkarn_pako_open(1, windowBits(wrapper), level);
    if (!handle)
        return std::nullopt;
    // zlib's bound for a stream at these settings, with room for gzip's header and trailer.
    Bytes out(in.size() + (in.size() >> 12) + (in.size() >> 14) + (in.size() >> 25) + 32);
    std::size_t given = 0;
    std::size_t made = 0;
    int result = zOk;
    while (result == zOk) {
        if (made == out.size())
            out.resize(out.size() + out.size() / 2);
        int usedNow = 0;
        int madeNow = 0;
        result = velkarn_pako_run(handle, in.data() + given, static_cast<int>(in.size() - given), out.data() + made,
                                  static_cast<int>(out.size() - made), 1, &usedNow, &madeNow);
        given += static_cast<std::size_t>(usedNow);
        made += static_cast<std::size_t>(madeNow);
    }
    velkarn_pako_close(handle);
    if (result != zStreamEnd)
        return std::nullopt;
    out.resize(made);
    return out;
}

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc)
{
    while (!bytes.empty()) {
        const std::size_t part = std::min(slice, bytes.size());
        crc = static_cast<std::uint32_t>(
            velkarn_pako_crc32(static_cast<int>(crc), bytes.data(), static_cast<int>(part)));
        bytes = bytes.subspan(part);
    }
    return crc;
}

} // namespace velkarn::savestate::formats::engine
