/*
 * Builds one table that gives each field a front end shows a text key, and answers look-ups from
 * key to entry and from field to entry or key. The table is made on first use and never changes
 * afterwards, so pointers into it stay good until the program ends. The key index holds views and
 * pointers into that same table, and so depends on it staying put.
 */
#include "savestate/game/keys.h"

#include "savestate/game/party.h"

#include <algorithm>
#include <unordered_map>

namespace velkarn::savestate {

namespace {

std::vector<KeyedField> makeKeyedFields()
{
    std::vector<KeyedField> fields;
    for (const PartyInfo& info : partyInfo)
        fields.push_back({.key = std::string(info.commandName), .field = partyField(info.field)});
    for (const CharacterInfo& character : party) {
        for (const RowInfo& row : rowInfo) {
            // The FP rows already have the keys "fp" and "max-fp" from partyInfo; without this
            // skip each character would add keys such as "mario.fp" as well.
            if (partyRow(row.row))
                continue;
            fields.push_back({.key = std::string(character.commandName) + "." + std::string(row.commandName),
                              .field = rowField(character.character, row.row),
                              .writable = row.row != Row::Experience,
                              .character = character.character});
        }
    }
    for (const inventory::Pocket pocket : inventory::pockets) {
        // Keys count from 1 and slot from 0: "items.1" is slot 0.
        for (std::size_t slot = 0; slot < inventory::slotCount(pocket); ++slot)
            fields.push_back({.key = std::string(pocketKey(pocket)) + "." + std::to_string(slot + 1),
                              .field = inventory::slotField(pocket, slot),
                              .kind = KeyedField::Kind::Slot,
                              .pocket = pocket,
                              .slot = slot});
    }
    for (const CharacterInfo& character : party) {
        for (const inventory::Gear gear : inventory::gears)
            fields.push_back({.key = std::string(character.commandName) + "." + std::string(inventory::gearKey(gear)),
                              .field = inventory::gearField(character.character, gear),
                              .kind = KeyedField::Kind::Gear,
                              .character = character.character,
                              .gear = gear});
    }
    return fields;
}

} // namespace

const std::vector<KeyedField>& keyedFields()
{
    static const std::vector<KeyedField> fields = makeKeyedFields();
    return fields;
}

const KeyedField* byKey(std::string_view key)
{
    // Every change a front end hands over is looked up by its key, many times a command.
    static const std::unordered_map<std::string_view, const KeyedField*> index = [] {
        std::unordered_map<std::string_view, const KeyedField*> keys;
        // Taken by reference, since the index keeps the address and a view of the key; a copy
        // would leave both dangling.
        for (const KeyedField& field : keyedFields())
            keys.emplace(field.key, &field);
        return keys;
    }();
    const auto found = index.find(key);
    // The match is exact, case included; an unknown key gives null.
    return found == index.end() ? nullptr : found->second;
}

const KeyedField* byField(const SaveField& field)
{
    const auto& fields = keyedFields();
    // A linear search, where the first entry with an equal field wins.
    const auto found = std::find_if(fields.begin(), fields.end(), [&](const KeyedField& f) { return f.field == field; });
    return found == fields.end() ? nullptr : &*found;
}

std::string keyOf(const SaveField& field)
{
    const KeyedField* keyed = byField(field);
    return keyed ? keyed->key : std::string();
}

std::string_view pocketKey(inventory::Pocket pocket)
{
    switch (pocket) {
    case inventory::Pocket::Items: return "items";
    case inventory::Pocket::SpecialItems: return "special-items";
    case inventory::Pocket::Equipment: return "equipment";
    }
    // Reached only by a value that is none of the three pockets.
    return {};
}

} // namespace velkarn::savestate
