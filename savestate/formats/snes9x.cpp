#include "savestate/formats/snes9x.h"


#include <array>
#include <string>

namespace velkarn::savestate::formats {

namespace {

// Snes9x since 1.5x; Snes9x 1.43, which the Android app Snes9x EX still writes, named its
// streams so. Both are named blocks, found by name.
constexpr std::string_view magic = "#!s9xsnp:";
constexpr std::string_view olderMagic = "#!snes9x:";
constexpr std::int64_t streamHeaderSize = 14; // the magic, four digits of version, a newline
constexpr std::int64_t blockHeaderSize = 11;

bool recognises(const ByteSource& stream, Span within)
{
    return startsWithMagic(stream, within, magic) || startsWithMagic(stream, within, olderMagic);
}

struct Block {
    std::string name;
    Span data;
};

// Every block in order, or why the stream is not whole.
Result<std::vector<Block>> blocksOf(const ByteSource& stream, Span within)
{
        // Both magics are nine characters long, so the version digits sit at 9 to 12 in either.
        // They must be digits, but their value is not compared with anything.
        std::array<std::uint8_t, streamHeaderSize> start{};
    if (within.length < streamHeaderSize || !stream.readAt(within.start, start) || start[13] != '\n' ||
        !isDigit(start[9]) || !isDigit(start[10]) || !isDigit(start[11]) || !isDigit(start[12]))
        return damaged(words::marked("The file {file} is damaged: its Snes9x header is cut short or malformed."));

    std::vector<Block> blocks;
    std::int64_t at = within.start + streamHeaderSize;
    while (at < within.end()) {
        std::array<std::uint8_t, blockHeaderSize> header{};
        if (within.end() - at < blockHeaderSize || !stream.readAt(at, header))
            return damaged(words::marked("The file {file} is damaged: its Snes9x stream ends inside a block header."));
        // A header is a three-character name, a colon, six characters of length and a colon:
        // "RAM:131072:" announces 131072 bytes.
        if (header[3] != ':' || header[10] != ':')
            return damaged(words::marked("The file {file} is damaged: its Snes9x stream has a malformed block header at byte {at}."), {{"at", static_cast<std::int64_t>(at)}});
        std::int64_t length = 0;
        // Six digits reach no further than 999999. A block of 1000000 bytes has the dashes
        // followed by the bytes 00 0F 42 40. Each byte is widened to 64 bits before its shift, so
        // a high top byte cannot make the length negative.
        if (header[4] == '-' && header[5] == '-') {
            // Longer blocks keep their length as a big-endian 32-bit number after two dashes.
            length = (std::int64_t{header[6]} << 24) | (std::int64_t{header[7]} << 16) |
                     (std::int64_t{header[8]} << 8) | std::int64_t{header[9]};
        } else {
            for (int i = 4; i < 10; ++i) {
                if (!isDigit(header[i]))
                    return damaged(words::marked("The file {file} is damaged: its Snes9x stream has a malformed block length at byte {at}."), {{"at", static_cast<std::int64_t>(at)}});
                length = length * 10 + (header[i] - '0');
            }
        }
        const std::string name = printable(std::span(header).first(3));
        const std::int64_t data = at + blockHeaderSize;
        // Checked before the block is stored, so each span in the list lies inside the stream.
        if (length > within.end() - data)
            return damaged(words::marked("The file {file} is damaged: its Snes9x block {block} runs past the end of the stream."), {{"block", name}});
        blocks.push_back({name, {data, length}});
        at = data + length;
    }
    return blocks;
}

Result<Layout> locate(const ByteSource& stream, Span within)
{
    auto blocks = blocksOf(stream, within);
    if (!blocks)
        return blocks.failure();
    // These point into the vector held by blocks, which must outlive them and not grow meanwhile.
    // If a name occurs twice, the first block counts.
    const Block* ram = nullptr;
    const Block* sra = nullptr;
    for (const auto& block : blocks.value()) {
        if (block.name == "RAM" && !ram)
            ram = &block;
        else if (block.name == "SRA" && !sra)
            sra = &block;
    }
    if (!ram)
        return damaged(words::marked("The file {file} is damaged: its Snes9x state has no work RAM block (RAM)."));
    // A longer block is accepted and only its first workRamSize bytes are used. The cartridge
    // block has no minimum: a short one gives a shorter span, while a missing one is an error.
    if (ram->data.length < workRamSize)
        return damaged(words::marked("The file {file} is damaged: its work RAM block (RAM) holds {size} bytes instead of {needs}."),
                       {{"size", ram->data.length}, {"needs", static_cast<std::int64_t>(workRamSize)}});
    if (!sra)
        return damaged(words::marked("The file {file} is damaged: its Snes9x state has no cartridge RAM block (SRA)."));
    // The block holds the emulator's whole cartridge RAM buffer; the game's BW-RAM is its start.
    return Layout{{ram->data.start, workRamSize}, {sra->data.start, std::min(sra->data.length, bwRamSize)}};
}

// Standalone Snes9x's screenshot block: u16 BE width and height, a byte that says interlaced,
// then the rows, three 5-bit values a pixel; the block is as long as its largest picture.
std::optional<Picture> picture(const ByteSource& stream, Span within)
{
    auto blocks = blocksOf(stream, within);
    if (!blocks)
        return std::nullopt;
    for (const Block& block : blocks.value()) {
        if (block.name != "SHO")
            continue;
        std::array<std::uint8_t, 5> header{};
        if (block.data.length < 5 || !stream.readAt(block.data.start, header))
            return std::nullopt;
        const int width = header[0] << 8 | header[1];
        const int height = header[2] << 8 | header[3];
        if (!screenSized(width, height) || block.data.length - 5 < std::int64_t{width} * height * 3)
            return std::nullopt;
        Bytes rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
        if (!stream.readAt(block.data.start + 5, rgb))
            return std::nullopt;
        return fromFiveBits(rgb, width, height);
    }
    return std::nullopt;
}

} // namespace

const StreamFormat snes9x{"Snes9x", recognises, locate, Family::Snes9x, nullptr, picture};

} // namespace velkarn::savestate::formats
