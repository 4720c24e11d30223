#include "savestate/formats/snes9x2005.h"

#include <algorithm>
#include <array>
#include <optional>

namespace velkarn::savestate::formats {

namespace {

// Where the structures before work RAM put everything: 64-bit builds (x86-64 and ARM) and
// 32-bit ARM, whose CPU, ICPU and SA1 structures are shorter.
struct Build {
    std::int64_t workRam;
    std::int64_t bwRam;    // Memory.SRAM's first 32 KiB
    std::int64_t fillRam;  // Memory.FillRAM, the register block
};
constexpr Build wide{0x10C4C, 0x30C4C, 0x50C4C};
constexpr Build narrow{0x10C10, 0x30C10, 0x50C10};

struct Measured {
    std::int64_t length;
    const Build* build;
};
constexpr std::array<Measured, 4> measured{{
    {562192, &wide},   // plain, x86-64 and 64-bit ARM
    {564544, &wide},   // plus (Blargg's APU)
    {529132, &narrow}, // plain, 32-bit ARM
    {531668, &narrow}, // plus, 32-bit ARM
}};

// What S9xResetPPU leaves in the register block, and no game changes: the first 4 KiB page 0
// zero and pages 0x01-0x0F each filled with its number, then 4 KiB of zeros; pages 0x60-0x7F
// each filled with its number.
bool resetPattern(const ByteSource& stream, std::int64_t at)
{
    std::array<std::uint8_t, 0x2000> low{};
    std::array<std::uint8_t, 0x2000> high{};
    if (!stream.readAt(at, low) || !stream.readAt(at + 0x6000, high))
        return false;
    for (std::size_t i = 0; i < low.size(); ++i) {
        const std::size_t page = i >> 8;
        if (low[i] != (page < 0x10 ? page : 0))
            return false;
    }
    for (std::size_t i = 0; i < high.size(); ++i) {
        if (high[i] != 0x60 + (i >> 8))
            return false;
    }
    return true;
}

// The build whose register block stands where its structures put it.
std::optional<Build> buildOf(const ByteSource& stream, Span within)
{
    for (const Build* build : {&wide, &narrow}) {
        if (within.length >= build->fillRam + 0x8000 && resetPattern(stream, within.start + build->fillRam))
            return *build;
    }
    return std::nullopt;
}

bool recognises(const ByteSource& stream, Span within) { return buildOf(stream, within).has_value(); }

Result<Layout> locate(const ByteSource& stream, Span within)
{
    const auto build = buildOf(stream, within);
    const auto found = std::find_if(measured.begin(), measured.end(), [&](const Measured& m) {
        return m.length == within.length && build && m.build->fillRam == build->fillRam;
    });
    if (!build || found == measured.end())
        return unmeasured(words::marked("The file {file} is a snes9x2005 state of {size} bytes, a length Velkarn has not "
                                        "measured for the game's cartridge: it may be cut short, another game's state "
                                        "or from a build Velkarn does not know, and Velkarn does not guess where it "
                                        "keeps the game's memory."),
                          {{"size", within.length}});
    return Layout{{within.start + build->workRam, workRamSize}, {within.start + build->bwRam, bwRamSize}};
}

} // namespace

const StreamFormat snes9x2005{"snes9x2005", recognises, locate, Family::Snes9x2005};

} // namespace velkarn::savestate::formats
