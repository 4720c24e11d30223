/*
 * Finds the words for a field by comparing its place in memory with the places the program shows,
 * one after another. nameOf picks the command line's keys or the window labels, and both styles
 * fall back on inventoryLabel for slots and gear. The label tables hold untranslated texts, which
 * are translated and filled in only when a name is asked for.
 */
#include "savestate/game/names.h"

#include "savestate/game/fields.h"
#include "savestate/game/inventory.h"
#include "savestate/game/party.h"
#include "savestate/words/words.h"

#include <array>

namespace velkarn::savestate {

namespace {

// By Pocket and by Gear, in their order.
constexpr std::array<const char*, 3> slotLabels{words::marked("Items slot {slot}"), words::marked("Special Items slot {slot}"),
                                                words::marked("Equipment slot {slot}")};
constexpr std::array<const char*, 3> gearLabels{words::marked("{name} weapon"), words::marked("{name} armor"),
                                                words::marked("{name} accessory")};

// Translates at the time of the call, as the tables are compile-time constants and hold only the
// marked text.
std::string said(const char* text) { return words::tr(text); }

std::optional<std::string> inventoryLabel(const SaveField& field)
{
    for (const auto pocket : inventory::pockets) {
        for (std::size_t slot = 0; slot < inventory::slotCount(pocket); ++slot) {
            // People count slots from 1, so index 2 of the Items pocket reads "Items slot 3".
            if (inventory::slotField(pocket, slot) == field)
                return words::fill(said(slotLabels[static_cast<std::size_t>(pocket)]), {{"slot", static_cast<int>(slot + 1)}});
        }
    }
    for (const CharacterInfo& character : party) {
        for (const auto gear : inventory::gears) {
            if (inventory::gearField(character.character, gear) == field)
                return words::fill(said(gearLabels[static_cast<std::size_t>(gear)]), {{"name", std::string(character.name)}});
        }
    }
    return std::nullopt;
}

} // namespace

std::string rowLabel(Character character, Row row)
{
    const CharacterInfo& info = infoOf(character);
    // Indexing by the row's number is sound because a static_assert in party.h checks the order of
    // rowInfo.
    const RowInfo& label = rowInfo[static_cast<std::size_t>(row)];
    return words::fill(said(info.shortAvailable ? label.shortLabel : label.label), {{"name", std::string(info.name)}});
}

std::string nameOf(const SaveField& field, const Naming& naming)
{
    if (naming.style == Naming::Style::CommandLine) {
        for (const Field& number : numberFields()) {
            if (number.place == field)
                return number.key;
        }
        return inventoryLabel(field).value_or(std::string());
    }
    // Must come before the party's totals: the FP rows share their place, so Mario's window gets
    // "Mario FP" where a caller without a window gets "FP".
    for (const RowInfo& row : rowInfo) {
        if (partyRow(row.row) && naming.window && rowField(*naming.window, row.row) == field)
            return rowLabel(*naming.window, row.row);
    }
    for (const PartyInfo& info : partyInfo) {
        if (partyField(info.field) == field)
            return said(info.label);
    }
    for (const CharacterInfo& character : party) {
        for (const RowInfo& row : rowInfo) {
            // The party's rows are skipped, as they belong to no single character.
            if (!partyRow(row.row) && rowField(character.character, row.row) == field)
                return rowLabel(character.character, row.row);
        }
    }
    return inventoryLabel(field).value_or(std::string());
}

} // namespace velkarn::savestate
