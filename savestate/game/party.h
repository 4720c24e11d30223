#pragma once

#include "savestate/game/fieldmap.h"

#include <array>
#include <string_view>

// Who and what the program shows, each listed once: the windows, the menus and the command
// line take their words and their order from here.
namespace velkarn::savestate {

struct CharacterInfo {
    Character character;            // its block in the file
    std::string_view name;          // "Mario": window title, labels, messages
    std::string_view commandName;   // "mario": the command line, and the window's object name
    std::string_view availableWord; // "Mario Available HP", "Geneo Aval HP"
    std::string_view menuText;      // "&Mario"
    std::string_view menuObjectName;
};

// In the Characters menu's order, which is not the order of the blocks in the file.
inline constexpr std::array<CharacterInfo, 5> party{{
    {Character::Mario, "Mario", "mario", "Available", "&Mario", "menucharactersmario"},
    {Character::Mallow, "Mallow", "mallow", "Available", "M&allow", "MenuCharactersMallow"},
    {Character::Geneo, "Geneo", "geneo", "Aval", "&Geneo", "MenuCharactersGeneo"},
    {Character::Bowser, "Bowser", "bowser", "Aval", "&Bowser", "MenuCharactersBowser"},
    {Character::ToadStool, "ToadStool", "toadstool", "Aval", "&ToadStool", "MenuCharactersToadStool"},
}};

[[nodiscard]] constexpr const CharacterInfo& infoOf(Character character)
{
    for (const CharacterInfo& info : party) {
        if (info.character == character)
            return info;
    }
    return party[0];
}

// One row of a character window: "<name> <word>", or "<name> <availableWord> <word>".
struct RowInfo {
    Row row;
    std::string_view word;
    bool usesAvailableWord;
    std::string_view commandName; // "mario.max-hp"; the FP rows are the party's "fp" and "max-fp"
};

inline constexpr std::array<RowInfo, rowCount> rowInfo{{
    {Row::Experience, "Experience", false, "experience"},
    {Row::Level, "Level", false, "level"},
    {Row::HP, "HP", false, "hp"},
    {Row::AvailableHP, "HP", true, "max-hp"},
    {Row::PartyFP, "FP", false, "fp"},
    {Row::PartyAvailableFP, "FP", true, "max-fp"},
    {Row::Agility, "Agility", false, "agility"},
    {Row::Attack, "Attack", false, "attack"},
    {Row::Defense, "Defense", false, "defense"},
    {Row::MagicDefense, "Magic Defense", false, "magic-defense"},
    {Row::MagicPower, "Magic Power", false, "magic-power"},
}};
// Looked up by a row's number: each in its place.
static_assert([] {
    for (std::size_t i = 0; i < rowInfo.size(); ++i) {
        if (rowInfo[i].row != static_cast<Row>(i))
            return false;
    }
    return true;
}());

// Whether a row is the party's rather than the character's.
[[nodiscard]] constexpr bool partyRow(Row row) { return row == Row::PartyFP || row == Row::PartyAvailableFP; }

// The party's own fields, in the command line's order; the first three are the main window's.
struct PartyInfo {
    PartyField field;
    std::string_view label;
    std::string_view commandName;
};

inline constexpr std::array<PartyInfo, 5> partyInfo{{
    {PartyField::Coins, "Coins", "coins"},
    {PartyField::FrogCoins, "Frog Coins", "frog-coins"},
    {PartyField::CookiesStored, "Cookies Stored (Yoshi's Island)", "cookies"},
    {PartyField::PartyFP, "FP", "fp"},
    {PartyField::PartyAvailableFP, "Available FP", "max-fp"},
}};

} // namespace velkarn::savestate
