/*
 * Turns a save field into the words a person reads for it, and lists the number fields under their
 * command line names. A field is not marked with what it is, so nameOf finds out by building the
 * candidate fields from the party, row and inventory tables and comparing each with the one asked
 * about. The naming passed along decides the style, the window whose character names the FP rows,
 * and whether the text is translated.
 */
#include "savestate/game/names.h"

#include "savestate/game/inventory.h"
#include "savestate/game/keys.h"
#include "savestate/game/party.h"
#include "savestate/words/words.h"

#include <array>

namespace velkarn::savestate {

namespace {

// The keyed fields' numbers: the command line's names are their keys.
std::vector<NamedField> makeCommandLineFields()
{
    std::vector<NamedField> fields;
    for (const KeyedField& keyed : keyedFields()) {
        // Slots and gear stay out of this list; nameOf gets their words from inventoryLabel
        // instead.
        if (keyed.kind == KeyedField::Kind::Number)
            fields.push_back({keyed.key, keyed.field, keyed.writable});
    }
    return fields;
}

// By Pocket and by Gear, in their order.
constexpr std::array<const char*, 3> slotLabels{words::marked("Items slot {slot}"), words::marked("Special Items slot {slot}"),
                                                words::marked("Equipment slot {slot}")};
// Indexed by the enum's number, so a new or moved Gear value needs the same change here.
constexpr std::array<const char*, 3> gearLabels{words::marked("{name} weapon"), words::marked("{name} armor"),
                                                words::marked("{name} accessory")};

std::string said(const char* text, const Naming& naming) { return naming.source ? std::string(text) : words::tr(text); }

std::optional<std::string> inventoryLabel(const SaveField& field, const Naming& naming)
{
    for (const auto pocket : inventory::pockets) {
        for (std::size_t slot = 0; slot < inventory::slotCount(pocket); ++slot) {
            // The label counts from 1: slot 2 reads "Items slot 3".
            if (inventory::slotField(pocket, slot) == field)
                return words::fill(said(slotLabels[static_cast<std::size_t>(pocket)], naming), {{"slot", static_cast<int>(slot + 1)}});
        }
    }
    for (const CharacterInfo& character : party) {
        for (const auto gear : inventory::gears) {
            if (inventory::gearField(character.character, gear) == field)
                return words::fill(said(gearLabels[static_cast<std::size_t>(gear)], naming), {{"name", std::string(character.name)}});
        }
    }
    // Neither a slot nor a piece of gear; nameOf turns this into an empty string.
    return std::nullopt;
}

} // namespace

std::string rowLabel(Character character, Row row, const Naming& naming)
{
    const CharacterInfo& info = infoOf(character);
    const RowInfo& label = rowInfo[static_cast<std::size_t>(row)];
    // The text is translated while it still holds {name}, and the name is filled in after, so one
    // catalog entry serves every character. For Row::AvailableHP, Geneo gets "Geneo Aval HP" and
    // Mario "Mario Available HP".
    return words::fill(said(info.shortAvailable ? label.shortLabel : label.label, naming), {{"name", std::string(info.name)}});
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
        return inventoryLabel(field, naming).value_or(std::string());
    }
    for (const RowInfo& row : rowInfo) {
        // Tried before the party's own labels: with Mario's window given, the FP field reads
        // "Mario FP", where the next loop would call it plain "FP".
        if (partyRow(row.row) && naming.window && rowField(*naming.window, row.row) == field)
            return rowLabel(*naming.window, row.row, naming);
    }
    for (const PartyInfo& info : partyInfo) {
        if (partyField(info.field) == field)
            return said(info.label, naming);
    }
    for (const CharacterInfo& character : party) {
        for (const RowInfo& row : rowInfo) {
            // Party rows are left out, as no one character owns them outside a character's window.
            if (!partyRow(row.row) && rowField(character.character, row.row) == field)
                return rowLabel(character.character, row.row, naming);
        }
    }
    return inventoryLabel(field, naming).value_or(std::string());
}

} // namespace velkarn::savestate
