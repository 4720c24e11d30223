#pragma once

#include "presentation/gradientcolours.h"
#include "savestate/fieldmap.h"

#include <array>

namespace velkarn::editors {

// What sets one character's window apart from the others.
struct CharacterEntry {
    const char* objectName;
    const char* caption;
    const char* availableWord; // rows 4 and 6: "<caption> <word> HP" / "<caption> <word> FP"
    savestate::Character character;
    presentation::GradientColours colours;
};

// In the order of the Characters menu.
inline constexpr std::array<CharacterEntry, 5> characters{{
    {"mario", "Mario", "Available", savestate::Character::Mario, presentation::marioColours},
    {"mallow", "Mallow", "Available", savestate::Character::Mallow, presentation::mallowColours},
    {"geneo", "Geneo", "Aval", savestate::Character::Geneo, presentation::geneoColours},
    {"bowser", "Bowser", "Aval", savestate::Character::Bowser, presentation::bowserColours},
    {"toadstool", "ToadStool", "Aval", savestate::Character::ToadStool, presentation::toadstoolColours},
}};

// One row of a character window, top to bottom.
struct RowEntry {
    savestate::Row row;
    int textNumber;  // TextN
    int labelNumber; // LabelN
    int top;         // the box's top in twips; its label sits 120 twips lower
    const char* word;
    bool usesAvailableWord;
};

inline constexpr std::array<RowEntry, savestate::rowCount> rows{{
    {savestate::Row::Experience, 1, 3, 120, "Experience", false},
    {savestate::Row::Level, 2, 4, 480, "Level", false},
    {savestate::Row::HP, 3, 1, 840, "HP", false},
    {savestate::Row::AvailableHP, 4, 2, 1200, "HP", true},
    {savestate::Row::PartyFP, 5, 5, 1560, "FP", false},
    {savestate::Row::PartyAvailableFP, 6, 6, 1920, "FP", true},
    {savestate::Row::Agility, 7, 7, 2280, "Agility", false},
    {savestate::Row::Attack, 8, 8, 2640, "Attack", false},
    {savestate::Row::Defense, 9, 9, 3000, "Defense", false},
    {savestate::Row::MagicDefense, 10, 10, 3360, "Magic Defense", false},
    {savestate::Row::MagicPower, 11, 11, 3720, "Magic Power", false},
}};

} // namespace velkarn::editors
