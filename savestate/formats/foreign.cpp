/*
 * Turns the first bytes of a state no format takes into a refusal that says what it is: a bare
 * file gets one only when it begins as a Mednafen state or a ZIP archive, a state inside RetroArch
 * always gets one.
 */
#include "savestate/formats/foreign.h"

#include "savestate/formats/format.h"

#include <algorithm>
#include <string_view>

namespace velkarn::savestate::formats {

std::optional<Failure> foreignState(std::span<const std::uint8_t> first, Found where)
{
    const auto startsWith = [&](std::string_view magic) {
        // The size is compared first, as std::equal would read past a file shorter than the magic.
        return first.size() >= magic.size() && std::equal(magic.begin(), magic.end(), first.begin());
    };
    if (where == Found::Bare) {
        if (startsWith("MDFNSVST"))
            return Failure{.kind = Fault::OtherEmulator,
                           .says = words::marked("The file {file} is a Mednafen state without the gzip around it, as "
                                                 "Beetle cores write theirs: Velkarn edits Mednafen's own .mc files and "
                                                 "Beetle Supafaust's states.")};
        const bool zip = first.size() >= 4 && first[0] == 'P' && first[1] == 'K' && first[2] == 3 && first[3] == 4;
        if (!zip)
            return std::nullopt;
        return Failure{.kind = Fault::OtherEmulator, .says = words::marked("The file {file} is a ZIP archive, not a save state.")};
    }
    // At most four bytes are quoted; the min keeps first() in range, so a state of two bytes shows
    // both.
    return Failure{.kind = Fault::OtherEmulator,
                   .says = words::marked("The file {file} is a RetroArch state of a core Velkarn does not know (its state starts "
                               "with {start}): it edits RetroArch states of a Snes9x, bsnes, Beetle Supafaust or snes9x2005 core."),
                   .facts = {{"start", inQuotes(printable(first.first(std::min<std::size_t>(first.size(), 4))))}}};
}

} // namespace velkarn::savestate::formats
