#include "savestate/formats/supafaust.h"

#include <array>
#include <string_view>

namespace velkarn::savestate::formats {

namespace {

constexpr std::int64_t nameSize = 32;
constexpr std::array<std::uint8_t, 8> canary{0x42, 0xA3, 0x10, 0x87, 0xBC, 0x6D, 0xF2, 0x79};

struct Section {
    std::string_view name;
    std::int64_t at;
};

// Where the core put each section, measured from its own states of the fixtures' cartridge
// (SA-1, 32 KiB BW-RAM), on x86-64 and 32-bit ARM alike.
constexpr std::int64_t measuredLength = 301609;
constexpr std::array<Section, 21> sections{{
    {"MDFNRINP", 0x0},        {"SNES", 0x2C},          {"CPU", 0x2006B},         {"CPUCORE", 0x2009E},
    {"DMA", 0x200D9},         {"APU", 0x20174},        {"SPC700", 0x301BD},      {"DSP", 0x301F5},
    {"RESBUF0", 0x3055B},     {"RESBUF0_LOD", 0x305AF}, {"RESBUF1", 0x30657},    {"RESBUF1_LOD", 0x306AB},
    {"APU_IPL_HLE", 0x30753}, {"PPU", 0x30788},        {"CART", 0x40C60},        {"SA1", 0x48C88},
    {"SA1CPU", 0x4952B},      {"SA1CPUCORE", 0x4955E}, {"INPUT", 0x49599},       {"GP_PORT0", 0x495CB},
    {"GP_PORT1", 0x495FA},
}};
// SNES's first variable, work RAM, starts at the 16-byte boundary after its header; BW-RAM
// right after CART's.
constexpr std::int64_t workRamAt = 0x60;
constexpr std::int64_t bwRamAt = 0x40C60 + nameSize + 8;

// Whether a section of that name, with its canary, stands at the place given.
bool sectionAt(const ByteSource& stream, Span within, const Section& section)
{
    std::array<std::uint8_t, nameSize + canary.size()> header{};
    if (within.length < section.at + static_cast<std::int64_t>(header.size()) ||
        !stream.readAt(within.start + section.at, header))
        return false;
    for (std::size_t i = 0; i < nameSize; ++i) {
        const std::uint8_t wanted = i < section.name.size() ? static_cast<std::uint8_t>(section.name[i]) : 0;
        if (header[i] != wanted)
            return false;
    }
    return std::equal(canary.begin(), canary.end(), header.begin() + nameSize);
}

// Its first two sections, as no other Mednafen-based core starts (Beetle PCE, PSX and bsnes
// write "MDFNSVST").
bool recognises(const ByteSource& stream, Span within)
{
    return sectionAt(stream, within, sections[0]) && sectionAt(stream, within, sections[1]);
}

Result<Layout> locate(const ByteSource& stream, Span within)
{
    if (within.length != measuredLength)
        return unmeasured(words::marked("The file {file} is a Beetle Supafaust state of {size} bytes, a length Velkarn has "
                                        "not measured for the game's cartridge: it may be cut short or another game's "
                                        "state, and Velkarn does not guess where it keeps the game's memory."),
                          {{"size", within.length}});
    for (const Section& section : sections) {
        if (!sectionAt(stream, within, section))
            return damaged(words::marked("The file {file} is damaged: its Beetle Supafaust section {section} is not where "
                                         "the core writes it."),
                           {{"section", inQuotes(section.name)}});
    }
    return Layout{{within.start + workRamAt, workRamSize}, {within.start + bwRamAt, bwRamSize}};
}

} // namespace

const StreamFormat supafaust{"Beetle Supafaust", recognises, locate, Family::Supafaust};

} // namespace velkarn::savestate::formats
