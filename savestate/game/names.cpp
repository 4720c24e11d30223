#include "savestate/game/names.h"

#include "savestate/game/inventory.h"
#include "savestate/game/keys.h"
#include "savestate/game/party.h"

namespace velkarn::savestate {

namespace {

// The keyed fields' numbers: the command line's names are their keys.
std::vector<NamedField> makeCommandLineFields()
{
    std::vector<NamedField> fields;
    for (const KeyedField& keyed : keyedFields()) {
        if (keyed.kind == KeyedField::Kind::Number)
            fields.push_back({keyed.key, keyed.field, keyed.writable});
    }
    return fields;
}

std::optional<std::string> inventoryLabel(const SaveField& field)
{
    for (const auto pocket : inventory::pockets) {
        for (std::size_t slot = 0; slot < inventory::slotCount(pocket); ++slot) {
            if (inventory::slotField(pocket, slot) == field)
                return std::string(inventory::pocketLabel(pocket)) + " slot " + std::to_string(slot + 1);
        }
    }
    for (const CharacterInfo& character : party) {
        for (const auto gear : inventory::gears) {
            if (inventory::gearField(character.character, gear) == field)
                return std::string(character.name) + " " + std::string(inventory::gearLabel(gear));
        }
    }
    return std::nullopt;
}

} // namespace

std::string rowLabel(Character character, Row row)
{
    const CharacterInfo& info = infoOf(character);
    const RowInfo& words = rowInfo[static_cast<std::size_t>(row)];
    std::string text = std::string(info.name) + " ";
    if (words.usesAvailableWord)
        text += std::string(info.availableWord) + " ";
    return text + std::string(words.word);
}

const std::vector<NamedField>& commandLineFields()
{
    static const std::vector<NamedField> fields = makeCommandLineFields();
    return fields;
}

std::string nameOf(const SaveField& field, const Naming& naming)
{
    if (naming.style == Naming::Style::CommandLine) {
        for (const NamedField& named : commandLineFields()) {
            if (named.field == field)
                return named.name;
        }
        return inventoryLabel(field).value_or(std::string());
    }
    for (const RowInfo& row : rowInfo) {
        if (partyRow(row.row) && naming.window && rowField(*naming.window, row.row) == field)
            return rowLabel(*naming.window, row.row);
    }
    for (const PartyInfo& info : partyInfo) {
        if (partyField(info.field) == field)
            return std::string(info.label);
    }
    for (const CharacterInfo& character : party) {
        for (const RowInfo& row : rowInfo) {
            if (!partyRow(row.row) && rowField(character.character, row.row) == field)
                return rowLabel(character.character, row.row);
        }
    }
    return inventoryLabel(field).value_or(std::string());
}

} // namespace velkarn::savestate
