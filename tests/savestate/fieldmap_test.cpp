#include "savestate/fieldmap.h"

#include <gtest/gtest.h>

namespace {

using namespace velkarn::savestate;

TEST(FieldMap, PartyFieldsSitAtTheirPositions)
{
    struct Case {
        PartyField name;
        SaveField expected;
    };
    const Case cases[] = {
        {PartyField::Coins, {132291, 2}},         {PartyField::PartyFP, {132293, 1}},
        {PartyField::PartyAvailableFP, {132294, 1}}, {PartyField::FrogCoins, {132295, 2}},
        {PartyField::CookiesStored, {282125, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(partyField(c.name), c.expected) << static_cast<int>(c.name);
    EXPECT_EQ(partyField(PartyField::Coins).offset(), 0x204C2);
}

TEST(FieldMap, CharacterBlocksFollowEachOtherInFileOrder)
{
    const Character order[] = {Character::Mario, Character::ToadStool, Character::Bowser, Character::Geneo,
                               Character::Mallow};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(blockBase(order[i]), 132116 + 20 * i);

    // Magic power is byte 8 of a block and magic defense byte 9.
    EXPECT_EQ(characterField(Character::Mario, CharacterField::MagicPower), (SaveField{132124, 1}));
    EXPECT_EQ(characterField(Character::Mario, CharacterField::MagicDefense), (SaveField{132125, 1}));
    EXPECT_EQ(characterField(Character::Mario, CharacterField::Experience).offset(), 0x2041D);
    EXPECT_EQ(characterField(Character::Mallow, CharacterField::Experience).offset(), 0x2046D);
    EXPECT_EQ(characterField(Character::Geneo, CharacterField::AvailableHP), (SaveField{132179, 2}));
    EXPECT_EQ(blockBase(Character::Mallow) + 19 - 1, 0x20476);
}

TEST(FieldMap, CharacterBlockListsTheElevenRowsInWindowOrder)
{
    const CharacterBlock block = characterBlock(Character::Bowser);
    const SaveField expected[] = {{132166, 2}, {132156, 1}, {132157, 2}, {132159, 2}, {132293, 1}, {132294, 1},
                                  {132161, 1}, {132162, 1}, {132163, 1}, {132165, 1}, {132164, 1}};
    ASSERT_EQ(block.size(), std::size(expected));
    for (std::size_t i = 0; i < block.size(); ++i)
        EXPECT_EQ(block[i], expected[i]) << "row " << i + 1;
}

} // namespace
