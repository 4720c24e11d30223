#pragma once

#include "savestate/game/fieldmap.h"
#include "savestate/words/words.h"

#include <array>
#include <string_view>

// Who and what the program shows, each listed once: the windows, the menus and the command
// line take their words and their order from here.
namespace velkarn::savestate {

struct CharacterInfo {
    Character character;            // its block in the file
    std::string_view name;          // "Mario": window title, labels, messages
    std::string_view commandName;   // "mario": the command line, and the window's object name
    bool shortAvailable;            // "Geneo Aval HP", where Mario's is "Mario Available HP"
    std::string_view menuText;      // "&Mario"
    std::string_view menuObjectName;
};

// In the Characters menu's order, which is not the order of the blocks in the file.
inline constexpr std::array<CharacterInfo, 5> party{{
    {Character::Mario, "Mario", "mario", false, "&Mario", "menucharactersmario"},
    {Character::Mallow, "Mallow", "mallow", false, "M&allow", "MenuCharactersMallow"},
    {Character::Geneo, "Geneo", "geneo", true, "&Geneo", "MenuCharactersGeneo"},
    {Character::Bowser, "Bowser", "bowser", true, "&Bowser", "MenuCharactersBowser"},
    {Character::ToadStool, "ToadStool", "toadstool", true, "&ToadStool", "MenuCharactersToadStool"},
}};

[[nodiscard]] constexpr const CharacterInfo& infoOf(Character character)
{
    for (const CharacterInfo& info : party) {
        if (info.character == character)
            return info;
    }
    return party[0];
}

// One row of a character window, its label a whole text with the character's {name}, marked
// for the catalog; shortLabel for the characters that say "Aval".
struct RowInfo {
    Row row;
    const char* label;
    const char* shortLabel;
    std::string_view commandName; // "mario.max-hp"; the FP rows are the party's "fp" and "max-fp"
};

inline constexpr std::array<RowInfo, rowCount> rowInfo{{
    {Row::Experience, words::marked("{name} Experience"), words::marked("{name} Experience"), "experience"},
    {Row::Level, words::marked("{name} Level"), words::marked("{name} Level"), "level"},
    {Row::HP, words::marked("{name} HP"), words::marked("{name} HP"), "hp"},
    {Row::AvailableHP, words::marked("{name} Available HP"), words::marked("{name} Aval HP"), "max-hp"},
    {Row::PartyFP, words::marked("{name} FP"), words::marked("{name} FP"), "fp"},
    {Row::PartyAvailableFP, words::marked("{name} Available FP"), words::marked("{name} Aval FP"), "max-fp"},
    {Row::Agility, words::marked("{name} Agility"), words::marked("{name} Agility"), "agility"},
    {Row::Attack, words::marked("{name} Attack"), words::marked("{name} Attack"), "attack"},
    {Row::Defense, words::marked("{name} Defense"), words::marked("{name} Defense"), "defense"},
    {Row::MagicDefense, words::marked("{name} Magic Defense"), words::marked("{name} Magic Defense"), "magic-defense"},
    {Row::MagicPower, words::marked("{name} Magic Power"), words::marked("{name} Magic Power"), "magic-power"},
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
    const char* label; // marked for the catalog
    std::string_view commandName;
};

inline constexpr std::array<PartyInfo, 5> partyInfo{{
    {PartyField::Coins, words::marked("Coins"), "coins"},
    {PartyField::FrogCoins, words::marked("Frog Coins"), "frog-coins"},
    {PartyField::CookiesStored, words::marked("Cookies Stored (Yoshi's Island)"), "cookies"},
    {PartyField::PartyFP, words::marked("FP"), "fp"},
    {PartyField::PartyAvailableFP, words::marked("Available FP"), "max-fp"},
}};

} // namespace velkarn::savestate
