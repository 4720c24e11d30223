#include "foreign.h"

#include "format.h"

namespace velkarn::savestate::formats {

std::optional<Failure> foreignState(std::span<const std::uint8_t> first, Found where)
{
    const bool bsnes = printable(first).starts_with("BST1");
    if (where == Found::Bare) {
        if (bsnes)
            return Failure{.kind = Fault::OtherEmulator,
                           .detail = "a bsnes save state (\"BST1\"), which Velkarn cannot edit: it edits ZSNES and "
                                     "Snes9x states, and RetroArch states of a Snes9x core"};
        return std::nullopt;
    }
    if (bsnes)
        return Failure{.kind = Fault::OtherEmulator,
                       .detail = "a RetroArch state of a bsnes core (\"BST1\"), which Velkarn cannot edit: it edits "
                                 "RetroArch states of a Snes9x core"};
    return Failure{.kind = Fault::OtherEmulator,
                   .detail = "a RetroArch state of a core Velkarn does not know (its state starts with \"" +
                             printable(first.first(std::min<std::size_t>(first.size(), 4))) +
                             "\"): it edits RetroArch states of a Snes9x core"};
}

} // namespace velkarn::savestate::formats
