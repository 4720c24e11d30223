/*
 * Helpers the formats share: matching a signature, showing raw bytes in messages, building
 * failures, bounding memory and ordering states. The two size limits, in mostUnpacked() and
 * readWhole(), both rest on maxDecoded.
 */
#include "savestate/formats/format.h"

#include <algorithm>

namespace velkarn::savestate::formats {

bool startsWithMagic(const ByteSource& stream, Span within, std::string_view magic)
{
    // A part shorter than magic is refused even if the bytes beyond it in the stream would match.
    return within.length >= static_cast<std::int64_t>(magic.size()) && stream.startsWith(within.start, magic);
}

std::string printable(std::span<const std::uint8_t> bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (const std::uint8_t byte : bytes)
        text.push_back(byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '?');
    return text;
}

Start describeStart(std::span<const std::uint8_t> bytes)
{
    const auto text = printable(bytes);
    const auto unprintable = std::count(text.begin(), text.end(), '?') -
                             std::count(bytes.begin(), bytes.end(), static_cast<std::uint8_t>('?'));
    if (unprintable == 0)
        return {"\"" + text + "\"", false};
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const std::uint8_t byte : bytes.first(std::min<std::size_t>(bytes.size(), 8))) {
        if (!hex.empty())
            hex += ' ';
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0F];
    }
    return {hex, true};
}

bool FileKind::holds(Container container) const
{
    return std::find(containers.begin(), containers.end(), container) != containers.end();
}

Failure damaged(const char* sentence, std::vector<words::Arg> facts)
{
    return Failure{.kind = Fault::Damaged, .says = sentence, .facts = std::move(facts)};
}

Failure unmeasured(const char* sentence, std::vector<words::Arg> facts)
{
    return Failure{.kind = Fault::UnknownLayout, .says = sentence, .facts = std::move(facts)};
}

std::size_t mostUnpacked(std::size_t packed)
{
    constexpr std::size_t deflateRatio = 1032;
    // 1000 packed bytes allow 1032000; 20000 would allow 20640000, so the cap of 16777216 applies.
    return std::min(packed * deflateRatio, static_cast<std::size_t>(maxDecoded));
}

Result<Bytes> readWhole(const ByteSource& file)
{
    // Checked before the buffer is allocated, so a huge file costs no memory.
    if (file.size() > maxDecoded)
        return Failure{.kind = Fault::TooLarge, .size = file.size()};
    Bytes bytes(static_cast<std::size_t>(file.size()));
    if (!file.readAt(0, bytes))
        return Failure{Fault::ReadNotToEnd};
    return bytes;
}

std::vector<StateChoice> newestFirst(std::vector<StateChoice> states)
{
    // Reversing first makes the stable sort leave the later of two equal stamps in front: A and B,
    // both 5, come out as B, A.
    std::reverse(states.begin(), states.end());
    std::stable_sort(states.begin(), states.end(),
                     [](const StateChoice& a, const StateChoice& b) { return a.stamp > b.stamp; });
    return states;
}

} // namespace velkarn::savestate::formats
