#pragma once

#include "savestate/game/fieldmap.h"
#include "savestate/game/inventory.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkarn::savestate {

// Every field a front end shows, named by one key: the command line's names for numbers
// ("coins", "mario.max-hp"), "items.1" ... for a pocket's slots, "mario.weapon" for gear.
// Windows, the page and the command line hand the edit session their changes by these keys.
struct KeyedField {
    enum class Kind { Number, Slot, Gear };

    std::string key;
    SaveField field;
    Kind kind = Kind::Number;
    bool writable = true;                   // experience is shown, never written
    std::optional<Character> character = {}; // a row's or a piece of gear's character
    std::optional<inventory::Pocket> pocket = {}; // a slot's pocket
    std::size_t slot = 0;                   // a slot's place in its pocket, from 0
    std::optional<inventory::Gear> gear = {};
};

// The party's, each character's rows (the party's FP once, among the party's), the
// pockets' slots, then what each character wears, in the Characters menu's order.
[[nodiscard]] const std::vector<KeyedField>& keyedFields();
[[nodiscard]] const KeyedField* byKey(std::string_view key);
[[nodiscard]] const KeyedField* byField(const SaveField& field);
[[nodiscard]] std::string keyOf(const SaveField& field);

// "items", "special-items", "equipment": a whole pocket on the command line, and the start
// of its slots' keys.
[[nodiscard]] std::string_view pocketKey(inventory::Pocket pocket);

} // namespace velkarn::savestate
