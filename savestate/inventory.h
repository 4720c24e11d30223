#pragma once

#include "commands.h"
#include "fieldmap.h"
#include "result.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The party's inventory in work RAM: three pockets of one-byte item IDs (0xFF for an empty
// slot) and the three pieces each character wears (block + 0x0C to + 0x0E).
namespace velkarn::savestate::inventory {

enum class Kind { Weapon, Armor, Accessory, Item, Special, WasteBasket };
enum class Pocket { Items, SpecialItems, Equipment };
enum class Gear { Weapon, Armor, Accessory };

inline constexpr std::uint8_t none = 0xFF;
inline constexpr std::uint8_t wasteBasket = 0xA0;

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
// The table's name, or "unknown-0x85" for an ID not in it.
[[nodiscard]] std::string nameOf(std::uint8_t id);
// "unknown-0x85" back to 0x85, for IDs not in the table.
[[nodiscard]] std::optional<std::uint8_t> unknownId(std::string_view name);

[[nodiscard]] bool belongsIn(const Item& item, Pocket pocket);
[[nodiscard]] bool canWear(const Item& item, Character character, Gear gear);

[[nodiscard]] std::size_t slotCount(Pocket pocket);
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

[[nodiscard]] Result<Contents> read(const std::filesystem::path& path);
// The contents from the values of allFields(), in its order.
[[nodiscard]] Contents fromValues(std::span<const int> values);

// Whether the state looks saved in a battle or with a menu open, when the game works on a
// copy and may undo an inventory edit as play resumes. A hint for a warning, not proof.
[[nodiscard]] bool looksBusy(const std::filesystem::path& path);

// What the user wants changed: whole pockets, listed in order without empty slots, and
// single pieces of gear (none takes it off).
struct Change {
    std::optional<std::vector<std::uint8_t>> items;
    std::optional<std::vector<std::uint8_t>> specialItems;
    std::optional<std::vector<std::uint8_t>> equipment;
    struct Worn {
        Character character;
        Gear gear;
        std::uint8_t id;
    };
    std::vector<Worn> worn;
};

// The pocket as the file will hold it: the items in order, the Waste Basket after them when
// the pocket held one, empty slots after that. Refused past the pocket's limit (29 items
// with a Waste Basket, 30 without; 30 pieces of gear; 14 special items) and for an item of
// another pocket; an ID not in the table passes only where the pocket held it.
[[nodiscard]] Result<std::vector<std::uint8_t>> compose(Pocket pocket, std::span<const std::uint8_t> wanted,
                                                        std::span<const std::uint8_t> held);

// The slots and pieces the change writes, each over what the window showed there.
[[nodiscard]] Result<std::vector<BoxEdit>> edits(const Contents& shown, const Change& change);

// Writes the change over what the window showed, with every rule of the other writes: the
// stale check on each slot written, the backup, only the pockets and pieces changed.
[[nodiscard]] Result<WriteOutcome> write(const std::filesystem::path& path, const Contents& shown,
                                         const Change& change, bool backup);

// Labels for messages and screen readers: "Items", "Special Items", "Equipment";
// "Mario", "weapon".
[[nodiscard]] std::string pocketLabel(Pocket pocket);
[[nodiscard]] std::string characterLabel(Character character);
[[nodiscard]] std::string gearLabel(Gear gear);

} // namespace velkarn::savestate::inventory
