#include "savestate/formats/ares.h"

#include <algorithm>
#include <array>
#include <optional>

namespace velkarn::savestate::formats {

namespace {

constexpr std::string_view magic = "BST1";
constexpr std::int64_t versionAt = 5;
constexpr std::size_t versionSize = 16;
constexpr std::int64_t ppuAt = 0x215;
constexpr std::int64_t bwRamFromEnd = 32915;

// What ares writes for the game's cartridge, as measured from its own states.
struct Measured {
    std::string_view version; // the header's version text: the SNES core's serializer version
    std::string_view release; // the ares release that writes it
    std::optional<std::uint8_t> ppu; // v148's PPU byte (0 fast, 1 accurate); v126 has none
    std::int64_t length;
    std::int64_t workRam;
};

constexpr std::array<Measured, 3> measured{{
    {"125", "ares v126", std::nullopt, 300983, 0x28B},
    {"v146", "ares v148", 0, 300988, 0x28C},
    {"v146", "ares v148", 1, 306396, 0x28C},
}};


// The version text, when the bytes after the synchronize byte are one: printable ASCII,
// then only NULs. bsnes keeps its stream's length there, whose third byte is always 0
// before its own version text: never text then NULs.
std::optional<std::string> versionOf(const ByteSource& stream, Span within)
{
    std::array<std::uint8_t, versionAt + versionSize> header{};
    if (within.length < static_cast<std::int64_t>(header.size()) || !stream.readAt(within.start, header) ||
        header[4] != 1)
        return std::nullopt;
    const auto text = std::span(header).subspan(versionAt);
    const auto end = std::find(text.begin(), text.end(), std::uint8_t{0});
    if (end == text.begin() || !std::all_of(text.begin(), end, [](std::uint8_t c) { return c >= 0x20 && c < 0x7F; }) ||
        !std::all_of(end, text.end(), [](std::uint8_t c) { return c == 0; }))
        return std::nullopt;
    return std::string(text.begin(), end);
}

bool recognises(const ByteSource& stream, Span within)
{
    return startsWithMagic(stream, within, magic) && versionOf(stream, within).has_value();
}

Result<Layout> locate(const ByteSource& stream, Span within)
{
    const auto version = versionOf(stream, within);
    if (!version)
        return damaged(words::marked("The file {file} is damaged: its ares header is cut short."));
    const auto isVersion = [&](const Measured& m) { return m.version == *version; };
    const auto first = std::find_if(measured.begin(), measured.end(), isVersion);
    if (first == measured.end())
        return unmeasured(words::marked("The file {file} is an ares state of version {version}: Velkarn knows the states of "
                                  "ares v126 (version 125) and v148 (version v146), and not where this one keeps the "
                                  "game's memory."),
                          {{"version", inQuotes(*version)}});
    std::optional<std::uint8_t> ppu;
    if (first->ppu) {
        std::array<std::uint8_t, 1> byte{};
        if (within.length <= ppuAt || !stream.readAt(within.start + ppuAt, byte))
            return damaged(words::marked("The file {file} is damaged: its ares header is cut short."));
        ppu = byte[0];
    }
    const auto found = std::find_if(measured.begin(), measured.end(),
                                    [&](const Measured& m) { return isVersion(m) && m.ppu == ppu; });
    if (found == measured.end())
        return unmeasured(words::marked("The file {file} is an {emulator} state of a PPU Velkarn does not know ({ppu}): "
                                  "Velkarn knows the states of ares v126 (version 125) and v148 (version v146), with "
                                  "the fast or accurate PPU."),
                          {{"emulator", std::string(first->release)}, {"ppu", int{*ppu}}});
    // Nothing in the stream says its length: a state cut short, of another game or of other
    // settings is told only by its length, and ares itself stops on one cut short.
    if (within.length != found->length)
        return unmeasured(words::marked("The file {file} is an {emulator} state of {size} bytes, a length Velkarn has not "
                                  "measured for the game's cartridge: it may be cut short or another game's state, and "
                                  "Velkarn does not guess where it keeps the game's memory."),
                          {{"emulator", std::string(found->release)}, {"size", within.length}});
    return Layout{{within.start + found->workRam, workRamSize}, {within.end() - bwRamFromEnd, bwRamSize}};
}

} // namespace

const StreamFormat ares{"ares", recognises, locate, Family::Ares};

} // namespace velkarn::savestate::formats
