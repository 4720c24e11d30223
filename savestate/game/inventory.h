#pragma once

#include "savestate/game/fieldmap.h"
#include "savestate/game/items.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The party's inventory in work RAM: three pockets of one-byte item IDs (0xFF for an empty
// slot) and the three pieces each character wears (block + 0x0C to + 0x0E).
namespace velkarn::savestate::inventory {

enum class Pocket { Items, SpecialItems, Equipment };
enum class Gear { Weapon, Armor, Accessory };

inline constexpr std::array<Pocket, 3> pockets{Pocket::Items, Pocket::SpecialItems, Pocket::Equipment};
inline constexpr std::array<Gear, 3> gears{Gear::Weapon, Gear::Armor, Gear::Accessory};

[[nodiscard]] bool belongsIn(const Item& item, Pocket pocket);
[[nodiscard]] bool canWear(const Item& item, Character character, Gear gear);

// What a slot offers, by name: a pocket's items, or what a character can wear there.
[[nodiscard]] std::vector<const Item*> offered(Pocket pocket);
[[nodiscard]] std::vector<const Item*> offered(Character character, Gear gear);

[[nodiscard]] std::size_t slotCount(Pocket pocket);
// How many items the pocket takes beside what it keeps: 29 beside a Waste Basket, 30
// without; 30 pieces of gear; 14 special items.
[[nodiscard]] std::size_t mostItems(Pocket pocket, bool holdsWasteBasket);
[[nodiscard]] SaveField slotField(Pocket pocket, std::size_t slot);
[[nodiscard]] SaveField gearField(Character character, Gear gear);
// Every slot of the three pockets, then each character's three pieces, block order.
[[nodiscard]] std::vector<SaveField> allFields();

struct Contents {
    std::vector<std::uint8_t> items;
    std::vector<std::uint8_t> specialItems;
    std::vector<std::uint8_t> equipment;
    std::array<std::array<std::uint8_t, 3>, 5> worn{}; // by Character, then Gear

    [[nodiscard]] const std::vector<std::uint8_t>& pocket(Pocket which) const;
    [[nodiscard]] std::vector<std::uint8_t>& pocket(Pocket which);
    [[nodiscard]] std::uint8_t wears(Character character, Gear gear) const;
};

// The contents from the values of allFields(), in its order.
[[nodiscard]] Contents fromValues(std::span<const int> values);

// Fields whose values hint that the state was saved in a battle or with a menu open, when
// the game works on a copy and may undo an inventory edit as play resumes.
[[nodiscard]] std::array<SaveField, 2> busyHints();
[[nodiscard]] bool looksBusy(std::span<const int> hintValues);

// Labels for messages and screen readers, in the person's language: "Items", "Special
// Items", "Equipment"; "weapon". The command line's names stay gearKey's: "weapon".
[[nodiscard]] std::string pocketLabel(Pocket pocket);
[[nodiscard]] std::string gearLabel(Gear gear);
[[nodiscard]] std::string_view gearKey(Gear gear);

// What a slot shows: the item's name, "(empty)", or "Unknown (0xE4)" for an ID the table
// does not hold (kept as it is).
[[nodiscard]] std::string slotText(std::uint8_t id);
// The item as a script names it, in every language: the table's name, or "unknown-0x85" for
// an ID the table does not hold.
[[nodiscard]] std::string itemName(std::uint8_t id);
// And back, case-blind: no ID for an empty slot or for a known item's "unknown-0x.." name.
[[nodiscard]] std::optional<std::uint8_t> itemNamed(std::string_view name);

// The warnings every view of the inventory gives.
[[nodiscard]] std::string busyWarning();
[[nodiscard]] std::string specialWarning();

} // namespace velkarn::savestate::inventory
