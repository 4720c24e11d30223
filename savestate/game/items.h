#pragma once

#include "savestate/game/fieldmap.h"

#include <cstdint>
#include <span>
#include <string_view>

// The game's items, as the facts gathered from public sources give them (US version).
namespace velkarn::savestate::inventory {

enum class Kind { Weapon, Armor, Accessory, Item, Special, WasteBasket };

inline constexpr std::uint8_t none = 0xFF;
inline constexpr std::uint8_t wasteBasket = 0xA0;

// A character's bit in Item::wearers.
[[nodiscard]] constexpr std::uint8_t wearerBit(Character character)
{
    return static_cast<std::uint8_t>(1u << static_cast<int>(character));
}

struct Item {
    std::uint8_t id;
    std::string_view name; // unique, so a script can name any item
    Kind kind;
    std::uint8_t wearers; // bits by Character; 0 for what nobody wears
};

[[nodiscard]] std::span<const Item> items();
[[nodiscard]] const Item* byId(std::uint8_t id);
// Case-blind; nothing but the table's names are names.
[[nodiscard]] const Item* byName(std::string_view name);
// Whether two names are the same but for case, as byName compares them.
[[nodiscard]] bool sameName(std::string_view a, std::string_view b);

} // namespace velkarn::savestate::inventory
