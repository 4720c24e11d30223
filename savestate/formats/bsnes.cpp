/*
 * Finds the game's two memory regions in a bsnes-family stream by matching its header against
 * measured states. The number after the magic chooses the path: 27 goes to locateMercury, which
 * matches a profile name, and a number large enough to be a stream length goes on to the version
 * text and PPU flag. On both paths the exact stream length must also be a measured one before
 * layoutAt computes the positions. Anything else comes back as damaged or unmeasured, not as a
 * guessed layout.
 */
#include "savestate/formats/bsnes.h"

#include <algorithm>
#include <array>

namespace velkarn::savestate::formats {

namespace {

constexpr std::string_view magic = "BST1";

// bsnes v115 and bsnes-hd: the stream lengths measured for the game's kind of cartridge.
struct Measured {
    std::string_view version; // the header's version text
    std::string_view emulator;
    bool fastPpu;
    // The 0 cannot match by accident: locate has already required a stream of at least
    // v115HeaderSize bytes when it searches here.
    std::array<std::int64_t, 2> lengths; // 0: no second length
};

// Each pair of version and PPU flag appears once. Length alone would not do: 322633 belongs to
// both bsnes 115 and bsnes-hd 114.2 with the flag off.
constexpr std::array<Measured, 6> measured{{
    {"115.1", "bsnes 115.1", true, {317254, 0}},
    {"115.1", "bsnes 115.1", false, {322635, 0}},
    // As released, and in the builds from 2021-04-06 that dropped two one-byte CPU fields.
    {"115", "bsnes 115", true, {317252, 317250}},
    {"115", "bsnes 115", false, {322633, 322631}},
    {"114.2", "bsnes-hd 114.2", true, {382788, 0}},
    {"114.2", "bsnes-hd 114.2", false, {322633, 0}},
}};

constexpr std::int64_t v115HeaderSize = 538;
constexpr std::int64_t v115WorkRam = 0x284;
constexpr std::int64_t v115BwRamFromEnd = 32915;

constexpr std::uint32_t mercuryVersion = 27;
// The 16-byte profile name at 584 ends exactly here, so a stream of this length holds all of it.
constexpr std::int64_t mercuryHeaderSize = 600;
constexpr std::int64_t mercuryProfileAt = 584;
constexpr std::int64_t mercuryWorkRam = 0x2AA3;
constexpr std::int64_t mercuryBwRamFromEnd = 34963;
struct Profile {
    std::string_view name;
    std::int64_t length;
};
constexpr std::array<Profile, 3> mercuryProfiles{{
    {"Accuracy", 326748},
    {"Balanced", 412912},
    {"Performance", 358005},
}};

// The magic alone is weak evidence, as ares streams begin with the same four bytes; locate does
// the closer checks.
bool recognises(const ByteSource& stream, Span within) { return startsWithMagic(stream, within, magic); }

// Text padded with NUL bytes, up to its first NUL.
std::string padded(std::span<const std::uint8_t> bytes)
{
    // Without a NUL, find returns the end and the whole field is taken as text.
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return printable(std::span(bytes.begin(), end));
}

Layout layoutAt(Span within, std::int64_t workRam, std::int64_t bwRamFromEnd)
{
    // Work RAM is counted from the front and BW-RAM back from the end, so one pair of constants
    // serves streams of different lengths. A 317254-byte stream at start 0 has work RAM at 644 and
    // BW-RAM at 317254 - 32915 = 284339.
    return Layout{{within.start + workRam, workRamSize}, {within.end() - bwRamFromEnd, bwRamSize}};
}

Result<Layout> locateMercury(const ByteSource& stream, Span within)
{
    std::array<std::uint8_t, 16> name{};
    if (within.length < mercuryHeaderSize || !stream.readAt(within.start + mercuryProfileAt, name))
        return damaged(words::marked("The file {file} is damaged: its bsnes-mercury header is cut short."));
    const std::string profile = padded(name);
    for (const Profile& known : mercuryProfiles) {
        if (profile != known.name)
            continue;
        // The name matched, so another length is reported under that profile rather than tried
        // against the others.
        if (within.length != known.length)
            return unmeasured(words::marked("The file {file} is a bsnes-mercury 27 state ({profile}) of {size} bytes, a length "
                                      "Velkarn has not measured for the game's cartridge: it may be another game's state, "
                                      "and Velkarn does not guess where it keeps the game's memory."),
                              {{"profile", profile}, {"size", within.length}});
        return layoutAt(within, mercuryWorkRam, mercuryBwRamFromEnd);
    }
    return unmeasured(words::marked("The file {file} is a bsnes-mercury 27 state of a profile Velkarn does not know "
                              "({profile}): Velkarn knows the states of bsnes 115, bsnes-hd 114.2 and bsnes-mercury 27 "
                              "(Accuracy, Balanced and Performance)."),
                      {{"profile", "\"" + profile + "\""}});
}

Result<Layout> locate(const ByteSource& stream, Span within)
{
    std::array<std::uint8_t, v115HeaderSize> header{};
    // Reads just the magic and the number first, so that a short stream of another serializer
    // version is reported by its version and not as damaged.
    if (within.length < 8 || !stream.readAt(within.start, std::span(header).first(8)))
        return damaged(words::marked("The file {file} is damaged: its bsnes header is cut short."));
    // Low byte first: 46 D7 04 00 in hexadecimal gives 317254.
    const auto second = static_cast<std::int64_t>(littleEndian(std::span(header).subspan(4, 4)));
    // Must come before the size test below, since 27 is also under 538 and would be refused there
    // as an unknown version.
    if (second == mercuryVersion)
        return locateMercury(stream, within);
    // bsnes v115 and bsnes-hd keep the stream's length here; older and other serializers a version.
    if (second < v115HeaderSize)
        return unmeasured(words::marked("The file {file} is a bsnes state of serializer version {version}: Velkarn knows the "
                                  "states of bsnes 115, bsnes-hd 114.2 and bsnes-mercury 27, and not where this one keeps "
                                  "the game's memory."),
                          {{"version", second}});
    if (within.length < v115HeaderSize || !stream.readAt(within.start, header))
        return damaged(words::marked("The file {file} is damaged: its bsnes header is cut short."));
    // The stream's own claim is checked before the table, so a cut or padded file is called
    // damaged rather than unmeasured.
    if (second != within.length)
        return damaged(words::marked("The file {file} is damaged: its bsnes header gives a length of {claimed} bytes, and the state has {size}."),
                       {{"claimed", second}, {"size", within.length}});
    const std::string version = padded(std::span(header).subspan(8, 16));
    // The flag is the last byte of the 538-byte header, hence the full read above. Any nonzero
    // value counts as fast.
    const bool fastPpu = header[537] != 0;
    const Measured* found = nullptr;
    for (const Measured& entry : measured) {
        if (entry.version == version && entry.fastPpu == fastPpu)
            found = &entry;
    }
    if (!found)
        return unmeasured(words::marked("The file {file} is a bsnes {version} state: Velkarn knows the states of bsnes 115, "
                                  "bsnes-hd 114.2 and bsnes-mercury 27, and not where this one keeps the game's memory."),
                          {{"version", version}});
    // A header that agrees with its stream is not enough: with version 115 and the fast PPU,
    // 317252 and 317250 pass, while 317254 is refused.
    if (std::find(found->lengths.begin(), found->lengths.end(), within.length) == found->lengths.end())
        return unmeasured(words::marked("The file {file} is a {emulator} state of {size} bytes, a length Velkarn has not "
                                  "measured for the game's cartridge: it may be another game's state, and Velkarn does "
                                  "not guess where it keeps the game's memory."),
                          {{"emulator", std::string(found->emulator)}, {"size", within.length}});
    return layoutAt(within, v115WorkRam, v115BwRamFromEnd);
}

} // namespace

const StreamFormat bsnes{"bsnes", recognises, locate, Family::Bsnes};

} // namespace velkarn::savestate::formats
