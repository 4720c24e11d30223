#pragma once

#include "savestate/formats/format.h"
#include "savestate/formats/zlibengine.h"

#include <functional>
#include <span>

namespace velkarn::savestate::formats {

using engine::Effort;
using engine::Wrapper;

// Inflates one whole compressed stream into out, never past limit bytes of output; a
// stream that does not end there is damaged. consumed says how many input bytes the
// stream took.
[[nodiscard]] Status inflateInto(std::span<const std::uint8_t> in, Wrapper wrapper, std::int64_t limit, Bytes& out,
                                 std::size_t& consumed);

// The same, keeping nothing but the count: what the stream is, in little memory.
[[nodiscard]] Status inflateCounting(std::span<const std::uint8_t> in, Wrapper wrapper, std::int64_t limit,
                                     std::size_t& consumed);

// The same, handing each piece of the output to take as it comes: a checksum of what a stream
// unpacks to, in little memory.
using Piece = std::function<void(std::span<const std::uint8_t>)>;
[[nodiscard]] Status inflateEach(std::span<const std::uint8_t> in, Wrapper wrapper, std::int64_t limit,
                                 std::size_t& consumed, const Piece& take);

// Deflates at zlib's default level, as the emulators write their states.
[[nodiscard]] Result<Bytes> deflateAll(std::span<const std::uint8_t> in, Wrapper wrapper,
                                       Effort effort = Effort::Default);

} // namespace velkarn::savestate::formats
