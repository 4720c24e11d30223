#include "savestate/formats/zlibstream.h"

#include <algorithm>

namespace velkarn::savestate::formats {

namespace {

// Inflates in, never past limit bytes of output, into out; with no out, into a small buffer
// used again and again and handed to take, so nothing but the count of bytes is kept.
Status inflateStream(std::span<const std::uint8_t> in, Wrapper wrapper, std::int64_t limit, Bytes* out,
                     std::size_t& consumed, const Piece& take = {})
{
    engine::Inflater inflater(wrapper);
    if (!inflater.ready())
        return damaged(words::marked("The file {file} is damaged: its compressed data cannot be unpacked (out of memory)."));
    Bytes discard;
    Bytes& into = out ? *out : discard;
    const std::size_t begin = into.size();
    std::span<const std::uint8_t> rest = in;
    std::int64_t produced = 0;
    engine::Step step = engine::Step::Ok;
    while (produced <= limit) {
        // One byte past the limit is room enough to tell a stream that ends there from one that goes on.
        // A buffer reserved for the whole stream is filled in one go.
        const std::size_t most = out ? std::max<std::size_t>(into.capacity() - into.size(), 1 << 20) : 1 << 16;
        const auto room = static_cast<std::size_t>(std::min<std::int64_t>(limit - produced + 1, static_cast<std::int64_t>(most)));
        const std::size_t at = out ? into.size() : 0;
        into.resize(at + room);
        std::span<std::uint8_t> space(into.data() + at, room);
        step = inflater.run(rest, space);
        const std::size_t got = room - space.size();
        produced += static_cast<std::int64_t>(got);
        if (take && produced <= limit)
            take(std::span<const std::uint8_t>(into.data() + at, got));
        into.resize(at + got);
        if (step == engine::Step::StreamEnd || step == engine::Step::Corrupt || step == engine::Step::Failed)
            break;
        if (step == engine::Step::NoRoom && rest.empty())
            break; // the input ran out before the stream ended
    }
    consumed = in.size() - rest.size();
    if (out)
        produced = static_cast<std::int64_t>(into.size() - begin);
    if (produced > limit)
        return damaged(words::marked("The file {file} is damaged: its compressed data unpacks to more than it says."));
    if (step == engine::Step::StreamEnd)
        return success();
    if (step == engine::Step::Corrupt)
        return damaged(wrapper == Wrapper::Gzip ? words::marked("The file {file} is damaged: its gzip data is corrupt or fails its check.")
                                                : words::marked("The file {file} is damaged: its compressed data is corrupt."));
    return damaged(words::marked("The file {file} is damaged: its compressed data ends early."));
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

Status inflateEach(std::span<const std::uint8_t> in, Wrapper wrapper, std::int64_t limit, std::size_t& consumed,
                   const Piece& take)
{
    return inflateStream(in, wrapper, limit, nullptr, consumed, take);
}

Result<Bytes> deflateAll(std::span<const std::uint8_t> in, Wrapper wrapper, Effort effort)
{
    auto packed = engine::deflate(in, wrapper, effort);
    if (!packed)
        return Failure{.kind = Fault::EncodeFailed, .says = words::marked("The file {file} was not written: compressing the state failed.")};
    return std::move(*packed);
}

} // namespace velkarn::savestate::formats
