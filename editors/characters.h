#pragma once

#include "presentation/gradientcolours.h"
#include "savestate/game/fieldmap.h"
#include "savestate/game/party.h"

#include <array>

namespace velkarn::editors {

// What sets one character's window apart from the others: the party's table, and its colours.
struct CharacterEntry {
    const char* objectName;
    const char* caption;
    savestate::Character character;
    presentation::GradientColours colours;
};

[[nodiscard]] constexpr presentation::GradientColours coloursOf(savestate::Character character)
{
    switch (character) {
    case savestate::Character::Mario: return presentation::marioColours;
    case savestate::Character::Mallow: return presentation::mallowColours;
    case savestate::Character::Geneo: return presentation::geneoColours;
    case savestate::Character::Bowser: return presentation::bowserColours;
    case savestate::Character::ToadStool: return presentation::toadstoolColours;
    }
    return presentation::mainColours;
}

// In the order of the Characters menu; the words are the core's, whose literals end in NUL.
inline constexpr std::array<CharacterEntry, savestate::party.size()> characters = [] {
    std::array<CharacterEntry, savestate::party.size()> entries{};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const savestate::CharacterInfo& info = savestate::party[i];
        entries[i] = {info.commandName.data(), info.name.data(), info.character, coloursOf(info.character)};
    }
    return entries;
}();

// Where one row of a character window sits, top to bottom; its words are the core's.
struct RowEntry {
    savestate::Row row;
    int textNumber;  // TextN
    int labelNumber; // LabelN
    int top;         // the box's top in twips; its label sits 120 twips lower
};

inline constexpr std::array<RowEntry, savestate::rowCount> rows{{
    {savestate::Row::Experience, 1, 3, 120},
    {savestate::Row::Level, 2, 4, 480},
    {savestate::Row::HP, 3, 1, 840},
    {savestate::Row::AvailableHP, 4, 2, 1200},
    {savestate::Row::PartyFP, 5, 5, 1560},
    {savestate::Row::PartyAvailableFP, 6, 6, 1920},
    {savestate::Row::Agility, 7, 7, 2280},
    {savestate::Row::Attack, 8, 8, 2640},
    {savestate::Row::Defense, 9, 9, 3000},
    {savestate::Row::MagicDefense, 10, 10, 3360},
    {savestate::Row::MagicPower, 11, 11, 3720},
}};
// The window's rows are the core's, in the core's order.
static_assert([] {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].row != savestate::rowInfo[i].row)
            return false;
    }
    return true;
}());

} // namespace velkarn::editors
