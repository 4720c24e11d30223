/*
 * Finds the game's memory in an unpacked Mednafen state and decodes its preview picture. locate()
 * checks the fixed header, steps over the preview and lets walk() go through the sections, which
 * notes where the few entries of interest lie without reading their data. From those notes it
 * picks one of two layouts, by entry name or by measured offsets, and otherwise refuses with the
 * section names it saw. picture() shares no state with it and reads the header again for the
 * preview's size.
 */
#include "savestate/formats/mednafen.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkarn::savestate::formats {

namespace {

constexpr std::string_view magic = "MDFNSVST";
constexpr std::int64_t headerSize = 32;
constexpr std::int64_t sectionHeaderSize = 36; // a 32-byte name, its length as u32 LE

// The snes module's OmniCat as measured: bsnes's stream for the fixtures' cartridge.
constexpr std::int64_t omniCatLength = 334043;
// Offsets from the first byte of OmniCat's data, not of the stream; locate() adds the entry's
// start.
constexpr std::int64_t omniCatWorkRam = 0x20C;
constexpr std::int64_t omniCatBwRam = 0x4062C;

// What the walk over the sections keeps: the entries the SNES modules keep the game's memory
// in, and the first sections' names for a refusal; never every entry, of which a hostile file
// may hold millions.
struct Found {
    // A span covers an entry's data alone, past its name and size, in positions of the whole
    // stream; a second SNES/WRAM would replace the first.
    std::optional<Span> workRam;     // snes_faust's SNES/WRAM
    std::optional<Span> cartRam;     // snes_faust's CART/&CartRAM[0]
    std::optional<Span> omniCat;     // snes's DATA/OmniCat, DATA being the second section
    std::vector<std::string> names;  // the first sections' names
    // Counts past namesKept too, so namesOf() can tell that names were left out.
    std::size_t sections = 0;
};
constexpr std::size_t namesKept = 20;

bool recognises(const ByteSource& stream, Span within) { return startsWithMagic(stream, within, magic); }

std::optional<std::uint32_t> u32At(const ByteSource& stream, std::int64_t at)
{
    std::array<std::uint8_t, 4> bytes{};
    if (!stream.readAt(at, bytes))
        return std::nullopt;
    return static_cast<std::uint32_t>(littleEndian(bytes));
}

Failure cutShort()
{
    return damaged(words::marked("The file {file} is damaged: its Mednafen state is cut short or its sections run "
                                 "past its end."));
}

// Walks every section and its entries, each length checked against what is left.
Result<Found> walk(const ByteSource& stream, Span within, std::int64_t from)
{
    Found found;
    std::int64_t at = from;
    while (at < within.end()) {
        std::array<std::uint8_t, sectionHeaderSize> header{};
        if (within.end() - at < sectionHeaderSize || !stream.readAt(at, header))
            return cutShort();
        std::string section;
        // A name that fills all 32 bytes has no NUL, so the count ends it as well.
        for (std::size_t i = 0; i < 32 && header[i] != 0; ++i)
            section.push_back(static_cast<char>(header[i]));
        const auto length = static_cast<std::int64_t>(littleEndian(std::span(header).subspan(32, 4)));
        // Compared with what is left after the header; a section of length 0 passes and has no
        // entries.
        if (length > within.end() - at - sectionHeaderSize)
            return cutShort();
        const std::int64_t end = at + sectionHeaderSize + length;
        bool first = true;
        for (std::int64_t entry = at + sectionHeaderSize; entry < end; first = false) {
            std::array<std::uint8_t, 1 + 255> name{};
            // An entry is a length byte, the name, a u32 size and the data: for WRAM, 1 + 4 + 4 =
            // 9 bytes come before the data. The check is against the section's end, so an entry
            // cannot borrow bytes from the next section.
            if (!stream.readAt(entry, std::span(name).first(1)) || end - entry < 1 + name[0] + 4 ||
                !stream.readAt(entry + 1, std::span(name).subspan(1, name[0])))
                return cutShort();
            const std::string_view named(reinterpret_cast<const char*>(name.data() + 1), name[0]);
            const auto size = u32At(stream, entry + 1 + name[0]);
            const std::int64_t data = entry + 1 + name[0] + 4;
            if (!size || *size > end - data)
                return cutShort();
            const Span span{data, *size};
            if (section == "SNES" && named == "WRAM")
                found.workRam = span;
            else if (section == "CART" && named == "&CartRAM[0]")
                found.cartRam = span;
            else if (found.sections == 1 && section == "DATA" && first && named == "OmniCat")
                found.omniCat = span;
            // Even an empty entry with no name moves on by 5 bytes, so the loop ends.
            entry = data + *size;
        }
        if (found.names.size() < namesKept)
            found.names.push_back(std::move(section));
        // Raised only after the entries, so it reads 1 while the second section is walked, which
        // is what the OmniCat test relies on.
        ++found.sections;
        at = end;
    }
    return found;
}

std::string namesOf(const Found& found)
{
    std::string names;
    for (const std::string& name : found.names)
        names.append(names.empty() ? "" : " ").append(name);
    if (found.sections > found.names.size())
        names.append(" ...");
    return inQuotes(names, 80);
}

Result<Layout> locate(const ByteSource& stream, Span within)
{
    std::array<std::uint8_t, headerSize> header{};
    if (within.length < headerSize || !stream.readAt(within.start, header))
        return cutShort();
    // The length's top bit marks the byte order. It is tested before the comparison below, which
    // would otherwise call such a state damaged.
    const auto length = static_cast<std::uint32_t>(littleEndian(std::span(header).subspan(20, 4)));
    if (length & 0x80000000u)
        return unmeasured(words::marked("The file {file} is a Mednafen state written on a big-endian computer, which "
                                        "keeps its numbers in another order: Velkarn does not edit those."));
    // The length counts this whole part, header and preview included, so a state with bytes
    // missing or to spare is refused.
    if (length != within.length)
        return damaged(words::marked("The file {file} is damaged: its Mednafen header says {needs} bytes, and it holds "
                                     "{size}."),
                       {{"needs", std::int64_t{length}}, {"size", within.length}});
    const auto width = static_cast<std::int64_t>(littleEndian(std::span(header).subspan(24, 4)));
    const auto height = static_cast<std::int64_t>(littleEndian(std::span(header).subspan(28, 4)));
    // Each side at most what a 32-bit length can reach, so the product cannot overflow.
    if (width > within.length || height > within.length || width * height * 3 > within.length - headerSize)
        return cutShort();
    // A 256 x 224 preview takes 172032 bytes, so the sections then start 172064 bytes in.
    auto walked = walk(stream, within, within.start + headerSize + width * height * 3);
    if (!walked)
        return walked.failure();
    const Found& found = walked.value();

    // snes_faust: found by name.
    if (found.workRam && found.cartRam && found.workRam->length == workRamSize && found.cartRam->length >= bwRamSize)
        return Layout{{found.workRam->start, workRamSize}, {found.cartRam->start, bwRamSize}};
    // snes: bsnes's stream, at positions only, so trusted at the length measured alone.
    if (found.omniCat) {
        const Span omniCat = *found.omniCat;
        // A stream one byte longer may have its memory shifted, and an edit at these offsets would
        // then change something else.
        if (!startsWithMagic(stream, omniCat, "BST1") || omniCat.length != omniCatLength)
            return unmeasured(words::marked("The file {file} is a state of Mednafen's snes module whose bsnes state is "
                                            "{size} bytes, a length Velkarn has not measured for the game's cartridge: "
                                            "it may be cut short or another game's state, and Velkarn does not guess "
                                            "where it keeps the game's memory."),
                              {{"size", omniCat.length}});
        return Layout{{omniCat.start + omniCatWorkRam, workRamSize}, {omniCat.start + omniCatBwRam, bwRamSize}};
    }
    // Also reached when the snes_faust entries exist but WRAM is not exactly workRamSize or the
    // cartridge RAM is shorter than bwRamSize.
    return unmeasured(words::marked("The file {file} is a Mednafen state of a system or module Velkarn does not edit "
                                    "(its sections: {sections}): it edits the states of Mednafen's SNES modules, "
                                    "snes_faust and snes."),
                      {{"sections", namesOf(found)}});
}

// The preview after the header, width x height x 3 bytes as the screen showed them.
std::optional<Picture> picture(const ByteSource& stream, Span within)
{
    std::array<std::uint8_t, headerSize> header{};
    if (within.length < headerSize || !stream.readAt(within.start, header))
        return std::nullopt;
    const auto width = static_cast<std::int64_t>(littleEndian(std::span(header).subspan(24, 4)));
    const auto height = static_cast<std::int64_t>(littleEndian(std::span(header).subspan(28, 4)));
    // An odd size only costs the picture, as locate() needs the preview's length and not its
    // pixels. The test also bounds the buffer allocated next.
    if (!screenSized(width, height) || width * height * 3 > within.length - headerSize)
        return std::nullopt;
    Bytes rgb(static_cast<std::size_t>(width * height * 3));
    if (!stream.readAt(within.start + headerSize, rgb))
        return std::nullopt;
    return fromBytes(rgb, static_cast<int>(width), static_cast<int>(height));
}

} // namespace

const StreamFormat mednafen{"Mednafen", recognises, locate, Family::Mednafen, nullptr, picture};

} // namespace velkarn::savestate::formats
