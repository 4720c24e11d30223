/*
 * Recognises a RetroArch state by its eight-byte magic and finds the span of the core's own state
 * inside it. coreState walks the blocks that follow the magic and returns the first "MEM " block.
 * The format therefore fills in wrapped and leaves locate null: finding the RAM is a matter for
 * the format of the inner state.
 */
#include "savestate/formats/retroarch.h"

#include "savestate/formats/foreign.h"

#include <array>

namespace velkarn::savestate::formats {

namespace {

constexpr std::string_view magic{"RASTATE\x01", 8};
constexpr std::int64_t blockHeaderSize = 8;

bool recognises(const ByteSource& stream, Span within) { return startsWithMagic(stream, within, magic); }

// Where the core's own state lies.
Result<Span> coreState(const ByteSource& stream, Span within)
{
    std::int64_t at = within.start + static_cast<std::int64_t>(magic.size());
    while (at < within.end()) {
        std::array<std::uint8_t, blockHeaderSize> header{};
        if (within.end() - at < blockHeaderSize || !stream.readAt(at, header))
            return damaged(words::marked("The file {file} is damaged: its RetroArch state ends inside a block header."));
        const std::string id = printable(std::span(header).first(4));
        // The length leaves out the padding: after 13 bytes of data the next header starts (13 +
        // 7) / 8 * 8 = 16 bytes past the start of the data.
        const auto length = static_cast<std::int64_t>(littleEndian(std::span(header).subspan(4, 4)));
        const std::int64_t data = at + blockHeaderSize;
        if (length > within.end() - data)
            return damaged(words::marked("The file {file} is damaged: its RetroArch block {block} runs past the end of the file."), {{"block", "\"" + id + "\""}});
        if (id == "MEM ")
            return Span{data, length};
        if (id == "END ")
            break;
        // The padding after the last block may be cut; only a further header needs it.
        at = data + ((length + 7) / 8) * 8;
    }
    return damaged(words::marked("The file {file} is damaged: its RetroArch state holds no core state (no \"MEM \" block)."));
}

} // namespace

const StreamFormat retroArch{.name = "RetroArch", .recognises = recognises, .locate = nullptr, .wrapped = coreState};

} // namespace velkarn::savestate::formats
