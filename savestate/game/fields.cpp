/*
 * Builds one ordered list of the editable places in the game's memory and answers lookups in it.
 * The list is made on first use and does not change afterwards, and a field's id is its position
 * there, so going from id to field is plain indexing. Lookups by meaning or by place scan from the
 * front and return the first match, while lookups by key go through a hash index built over the
 * same list.
 */
#include "savestate/game/fields.h"

#include "savestate/game/party.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace velkarn::savestate {

namespace {

std::vector<Field> makeFields()
{
    std::vector<Field> made;
    const auto add = [&](Field field) {
        // The id is taken before the push, when size() is still the position the field will get:
        // the first gets 0, the second 1.
        field.id = FieldId(static_cast<std::uint16_t>(made.size()));
        made.push_back(std::move(field));
    };
    for (const PartyInfo& info : partyInfo)
        add({.kind = Field::Kind::Total, .place = partyField(info.field), .key = std::string(info.commandName),
             .total = info.field});
    for (const CharacterInfo& character : party) {
        for (const RowInfo& row : rowInfo) {
            // rowField gives the same party byte for every character, so keeping these rows would
            // list one place several times.
            if (partyRow(row.row))
                continue;
            // For ToadStool's HP the place is 0x1F800 + 20 * 1 + 1 = 0x1F815, two bytes wide.
            // Experience is listed but not writable.
            add({.kind = Field::Kind::Row,
                 .place = rowField(character.character, row.row),
                 .key = std::string(character.commandName) + "." + std::string(row.commandName),
                 .writable = row.row != Row::Experience,
                 .character = character.character,
                 .row = row.row});
        }
    }
    for (const inventory::Pocket pocket : inventory::pockets) {
        for (std::size_t slot = 0; slot < inventory::slotCount(pocket); ++slot)
            add({.kind = Field::Kind::Slot,
                 .place = inventory::slotField(pocket, slot),
                 .key = std::string(pocketKey(pocket)) + "." + std::to_string(slot + 1),
                 .pocket = pocket,
                 .slot = slot});
    }
    for (const CharacterInfo& character : party) {
        for (const inventory::Gear gear : inventory::gears)
            add({.kind = Field::Kind::Gear,
                 .place = inventory::gearField(character.character, gear),
                 .key = std::string(character.commandName) + "." + std::string(inventory::gearKey(gear)),
                 .character = character.character,
                 .gear = gear});
    }
    return made;
}

const std::vector<Field>& table()
{
    static const std::vector<Field> made = makeFields();
    return made;
}

FieldId find(const auto& matches)
{
    const auto& all = table();
    const auto found = std::find_if(all.begin(), all.end(), matches);
    return found == all.end() ? FieldId() : found->id;
}

} // namespace

std::span<const Field> fields() { return table(); }

std::span<const Field> numberFields()
{
    const auto& all = table();
    // Relies on the order in makeFields: a number field added after the first other field would be
    // left out of this span.
    const auto end = std::find_if(all.begin(), all.end(), [](const Field& f) { return !f.number(); });
    return {all.data(), static_cast<std::size_t>(end - all.begin())};
}

// at() throws std::out_of_range for an index past the end of the table.
const Field& fieldOf(FieldId id) { return table().at(id.index()); }

FieldId idOf(PartyField total)
{
    return find([&](const Field& f) { return f.total == total; });
}

FieldId idOf(Character character, Row row)
{
    // Characters have no FP rows of their own in the table, so the character is ignored and the
    // party total answers.
    if (partyRow(row))
        return idOf(row == Row::PartyFP ? PartyField::PartyFP : PartyField::PartyAvailableFP);
    return find([&](const Field& f) { return f.character == character && f.row == row; });
}

FieldId slotId(inventory::Pocket pocket, std::size_t slot)
{
    return find([&](const Field& f) { return f.pocket == pocket && f.slot == slot; });
}

FieldId gearId(Character character, inventory::Gear gear)
{
    return find([&](const Field& f) { return f.character == character && f.gear == gear; });
}

// Region, offset and width must all be equal: Coins is found at 0x1F8AF with width 2, but not
// through its second byte at 0x1F8B0.
std::optional<FieldId> fieldAt(const SaveField& place)
{
    const auto& all = table();
    const auto found = std::find_if(all.begin(), all.end(), [&](const Field& f) { return f.place == place; });
    return found == all.end() ? std::nullopt : std::optional<FieldId>(found->id);
}

std::optional<FieldId> fieldByKey(std::string_view key)
{
    // What a script or the page names is looked up many times a command.
    static const std::unordered_map<std::string_view, FieldId> index = [] {
        std::unordered_map<std::string_view, FieldId> keys;
        // The index holds views of the key strings inside the table, which stay valid because the
        // table is never altered. If two fields shared a key, emplace would keep the earlier one.
        for (const Field& field : table())
            keys.emplace(field.key, field.id);
        return keys;
    }();
    const auto found = index.find(key);
    return found == index.end() ? std::nullopt : std::optional<FieldId>(found->second);
}

const std::string& keyOf(FieldId id) { return fieldOf(id).key; }

std::string_view pocketKey(inventory::Pocket pocket)
{
    switch (pocket) {
    case inventory::Pocket::Items: return "items";
    case inventory::Pocket::SpecialItems: return "special-items";
    case inventory::Pocket::Equipment: return "equipment";
    }
    return {};
}

} // namespace velkarn::savestate
