#pragma once

#include "savestate/game/fieldmap.h"

#include <optional>
#include <string>
#include <vector>

namespace velkarn::savestate {

// How a caller names fields in its sentences: a window by its labels (a character's window
// calls the party's FP rows after its character), the command line by its own names.
struct Naming {
    enum class Style { Window, CommandLine };
    Style style = Style::Window;
    std::optional<Character> window = {};
};

// "Coins", "Mario Available HP", "Items slot 3", "Mario weapon"; on the command line
// "coins", "mario.max-hp" and the same words for the inventory. Empty for a field the
// program does not show.
[[nodiscard]] std::string nameOf(const SaveField& field, const Naming& naming = {});

// A character window's label for a row: "Mario Available HP".
[[nodiscard]] std::string rowLabel(Character character, Row row);


} // namespace velkarn::savestate
