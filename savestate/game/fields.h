#pragma once

#include "savestate/game/fieldmap.h"
#include "savestate/game/inventory.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velkarn::savestate {

// A field a front end shows, as windows, the page's view and the edit session speak of it:
// one entry of fields(). Text names it only where it crosses a border (the command line, the
// page's glue): key() and fieldByKey().
class FieldId {
public:
    constexpr FieldId() = default;
    constexpr explicit FieldId(std::uint16_t index) : index_(index) {}
    [[nodiscard]] constexpr std::size_t index() const { return index_; }
    constexpr bool operator==(const FieldId&) const = default;

private:
    std::uint16_t index_ = 0;
};

// What a field is, where it lies and what it takes: a party total, a character's row (its
// block plus the row's offset, from the block table), a pocket's slot, a piece of gear.
struct Field {
    enum class Kind { Total, Row, Slot, Gear };

    FieldId id = {};
    Kind kind = Kind::Total;
    SaveField place;                        // where in the game's memory, its width and range
    std::string key;                        // "coins", "mario.max-hp", "items.1", "mario.weapon"
    bool writable = true;                   // experience is shown, never written
    std::optional<PartyField> total = {};
    std::optional<Character> character = {}; // a row's or a piece of gear's
    std::optional<Row> row = {};
    std::optional<inventory::Pocket> pocket = {}; // a slot's
    std::size_t slot = 0;                   // a slot's place in its pocket, from 0
    std::optional<inventory::Gear> gear = {};

    [[nodiscard]] bool number() const { return kind == Kind::Total || kind == Kind::Row; }
};

// Every field, once: the party's totals, each character's rows (the party's FP once, among
// the totals), the pockets' slots, then what each character wears, in the Characters menu's
// order. A field's id is its place here.
[[nodiscard]] std::span<const Field> fields();
// The numbers among them, the party's then each character's: the fields the command line
// shows, by their keys, in the order it prints them.
[[nodiscard]] std::span<const Field> numberFields();
[[nodiscard]] const Field& fieldOf(FieldId id);

[[nodiscard]] FieldId idOf(PartyField total);
// A character window's row; the two FP rows are the party's totals.
[[nodiscard]] FieldId idOf(Character character, Row row);
[[nodiscard]] FieldId slotId(inventory::Pocket pocket, std::size_t slot);
[[nodiscard]] FieldId gearId(Character character, inventory::Gear gear);
// The field at that place of the game's memory, when a front end shows one there.
[[nodiscard]] std::optional<FieldId> fieldAt(const SaveField& place);

// At a border: the field a key names, and a field's key.
[[nodiscard]] std::optional<FieldId> fieldByKey(std::string_view key);
[[nodiscard]] const std::string& keyOf(FieldId id);

// "items", "special-items", "equipment": a whole pocket on the command line, and the start
// of its slots' keys.
[[nodiscard]] std::string_view pocketKey(inventory::Pocket pocket);

} // namespace velkarn::savestate
