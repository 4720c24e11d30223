#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velkarn::savestate {

// The game's memory as every emulator keeps it, whatever its file looks like: the SNES
// work RAM (7E:0000-7F:FFFF) and the SA-1 cartridge's battery-backed BW-RAM.
enum class Region { WorkRam, BwRam };

inline constexpr std::int64_t workRamSize = 0x20000;
inline constexpr std::int64_t bwRamSize = 0x8000;

// The values a field of that width takes: one unsigned byte, or two signed bytes.
[[nodiscard]] constexpr int minimumOf(int width) { return width == 1 ? 0 : -32768; }
[[nodiscard]] constexpr int maximumOf(int width) { return width == 1 ? 255 : 32767; }

// One field of the game's memory: a region, an offset in it, and a width of one byte
// (unsigned 0-255) or two bytes (signed 16-bit, low byte first). Where it lies in a file
// is the file format's business.
struct SaveField {
    Region region;
    std::int64_t offset;
    int width;

    [[nodiscard]] constexpr int minimum() const { return minimumOf(width); }
    [[nodiscard]] constexpr int maximum() const { return maximumOf(width); }
    [[nodiscard]] constexpr bool takes(int value) const { return value >= minimum() && value <= maximum(); }
    constexpr bool operator==(const SaveField&) const = default;
};

// Work RAM offset of a bank 7E/7F address.
[[nodiscard]] constexpr std::int64_t workRam(std::int64_t bank, std::int64_t address)
{
    return (bank - 0x7E) * 0x10000 + address;
}

enum class PartyField { Coins, PartyFP, PartyAvailableFP, FrogCoins, CookiesStored };

// Block order in the file, which is not the order of the Characters menu.
enum class Character { Mario, ToadStool, Bowser, Geneo, Mallow };

// In the order the bytes lie in a block: magic power (B+8) before magic defense (B+9).
enum class CharacterField { Level, HP, AvailableHP, Agility, Attack, Defense, MagicPower, MagicDefense, Experience };

// The eleven rows of a character window, top to bottom. The two FP rows are party bytes.
// The window shows Magic Defense above Magic Power, the opposite of their order in the
// block: the rows follow the window, the fields follow the file.
enum class Row {
    Experience,
    Level,
    HP,
    AvailableHP,
    PartyFP,
    PartyAvailableFP,
    Agility,
    Attack,
    Defense,
    MagicDefense,
    MagicPower
};

inline constexpr std::size_t rowCount = 11;
using CharacterBlock = std::array<SaveField, rowCount>;

namespace detail {

struct PartyEntry {
    PartyField name;
    SaveField field;
};

inline constexpr std::array<PartyEntry, 5> partyTable{{
    {PartyField::Coins, {Region::WorkRam, workRam(0x7F, 0xF8AF), 2}},
    {PartyField::PartyFP, {Region::WorkRam, workRam(0x7F, 0xF8B1), 1}},
    {PartyField::PartyAvailableFP, {Region::WorkRam, workRam(0x7F, 0xF8B2), 1}},
    {PartyField::FrogCoins, {Region::WorkRam, workRam(0x7F, 0xF8B3), 2}},
    {PartyField::CookiesStored, {Region::BwRam, 0x30D8, 1}},
}};

inline constexpr std::int64_t firstBlockBase = workRam(0x7F, 0xF800);
inline constexpr std::int64_t blockStride = 20;

struct RelativeEntry {
    CharacterField name;
    std::int64_t relative;
    int width;
};

// Bytes 8 and 9 of a block are magic attack then magic defense, as the game keeps them.
inline constexpr std::array<RelativeEntry, 9> blockTable{{
    {CharacterField::Level, 0, 1},
    {CharacterField::HP, 1, 2},
    {CharacterField::AvailableHP, 3, 2},
    {CharacterField::Agility, 5, 1},
    {CharacterField::Attack, 6, 1},
    {CharacterField::Defense, 7, 1},
    {CharacterField::MagicPower, 8, 1},
    {CharacterField::MagicDefense, 9, 1},
    {CharacterField::Experience, 10, 2},
}};

} // namespace detail

[[nodiscard]] constexpr SaveField partyField(PartyField name)
{
    for (const auto& entry : detail::partyTable) {
        if (entry.name == name)
            return entry.field;
    }
    return {};
}

[[nodiscard]] constexpr std::int64_t blockBase(Character character)
{
    return detail::firstBlockBase + detail::blockStride * static_cast<std::int64_t>(character);
}

[[nodiscard]] constexpr SaveField characterField(Character character, CharacterField name)
{
    for (const auto& entry : detail::blockTable) {
        if (entry.name == name)
            return {Region::WorkRam, blockBase(character) + entry.relative, entry.width};
    }
    return {};
}

[[nodiscard]] constexpr SaveField rowField(Character character, Row row)
{
    switch (row) {
    case Row::Experience: return characterField(character, CharacterField::Experience);
    case Row::Level: return characterField(character, CharacterField::Level);
    case Row::HP: return characterField(character, CharacterField::HP);
    case Row::AvailableHP: return characterField(character, CharacterField::AvailableHP);
    case Row::PartyFP: return partyField(PartyField::PartyFP);
    case Row::PartyAvailableFP: return partyField(PartyField::PartyAvailableFP);
    case Row::Agility: return characterField(character, CharacterField::Agility);
    case Row::Attack: return characterField(character, CharacterField::Attack);
    case Row::Defense: return characterField(character, CharacterField::Defense);
    case Row::MagicDefense: return characterField(character, CharacterField::MagicDefense);
    case Row::MagicPower: return characterField(character, CharacterField::MagicPower);
    }
    return {};
}

[[nodiscard]] constexpr CharacterBlock characterBlock(Character character)
{
    CharacterBlock block{};
    for (std::size_t i = 0; i < rowCount; ++i)
        block[i] = rowField(character, static_cast<Row>(i));
    return block;
}

} // namespace velkarn::savestate
