/*
 * Turns the first bytes of a state that no format took into a refusal naming what was found. A
 * bare file is only compared with the four-byte ZIP signature, and anything else gives nullopt;
 * inside RetroArch every input gives a failure.
 */
#include "savestate/formats/foreign.h"

#include "savestate/formats/format.h"

namespace velkarn::savestate::formats {

std::optional<Failure> foreignState(std::span<const std::uint8_t> first, Found where)
{
    if (where == Found::Bare) {
        const bool zip = first.size() >= 4 && first[0] == 'P' && first[1] == 'K' && first[2] == 3 && first[3] == 4;
        if (!zip)
            return std::nullopt;
        return Failure{.kind = Fault::OtherEmulator, .says = words::marked("The file {file} is a ZIP archive, not a save state.")};
    }
    // Fewer than four bytes are quoted as they are, since first() must not exceed the span.
    return Failure{.kind = Fault::OtherEmulator,
                   .says = words::marked("The file {file} is a RetroArch state of a core Velkarn does not know (its state starts "
                               "with {start}): it edits RetroArch states of a Snes9x or bsnes core."),
                   .facts = {{"start", inQuotes(printable(first.first(std::min<std::size_t>(first.size(), 4))))}}};
}

} // namespace velkarn::savestate::formats
