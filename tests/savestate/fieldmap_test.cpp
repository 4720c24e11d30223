/*
 * Pins down where the game's numbers live, both as game memory (a region and an offset in it) and
 * as bytes of a ZSNES save state. One layout, found by opening a made state from disk, is shared
 * by the field map tests, which pass fields through Layout::place and compare the results with
 * positions written out by hand. Positions count from 1 and offsets from 0, so the two differ by
 * one for the same byte. The last test needs no layout: it follows text keys to entries of the
 * field table and back.
 */
#include "savestate/game/fieldmap.h"
#include "savestate/game/fields.h"
#include "savestate/openstate.h"
#include "support/edits.h"
#include "support/statefile.h"

#include <gtest/gtest.h>

namespace {

using namespace velkarn::savestate;

// The layout the program finds in a ZSNES state, as a user's file reaches it.
Layout zsnesLayoutFound()
{
    velkarn::testing::TempFolder folder;
    const auto path = folder.file("slot.zst");
    velkarn::testing::writeAll(path, velkarn::testing::makeState());
    auto state = OpenState::open(path);
    EXPECT_TRUE(state.ok()) << velkarn::testing::refusalText(state);
    EXPECT_EQ(state.kind(), "ZSNES");
    return state.layout();
}

// Found once during static initialisation, before main runs a test, and only read afterwards. The
// temporary folder is gone by then; the layout is returned by value and needs no file.
const Layout zsnesLayout = zsnesLayoutFound();

// Each field as game memory, and where a ZSNES state has always kept it.
struct Expected {
    Region region;
    std::int64_t offset;
    int width;
    std::int64_t zsnesPosition;
};

void expectField(const SaveField& field, const Expected& expected, const std::string& what)
{
    // Two separate claims: the field has the right game address, and the layout turns that address
    // into the right file position. A wrong start of a region fails only the second.
    EXPECT_EQ(field, (SaveField{expected.region, expected.offset, expected.width})) << what;
    EXPECT_EQ(zsnesLayout.place(field), (Place{expected.zsnesPosition, expected.width})) << what;
}

TEST(FieldMap, PartyFieldsSitAtTheirAddressesAndTheirZsnesPositions)
{
    struct Case {
        PartyField name;
        Expected expected;
    };
    // Work RAM starts at byte 3091 of this state, so Coins at 0x1F8AF (129199) has offset 132290
    // and position 132291. BW-RAM starts at 269620, which puts 0x30D8 (12504) at position 282125.
    const Case cases[] = {
        {PartyField::Coins, {Region::WorkRam, 0x1F8AF, 2, 132291}},
        {PartyField::PartyFP, {Region::WorkRam, 0x1F8B1, 1, 132293}},
        {PartyField::PartyAvailableFP, {Region::WorkRam, 0x1F8B2, 1, 132294}},
        {PartyField::FrogCoins, {Region::WorkRam, 0x1F8B3, 2, 132295}},
        {PartyField::CookiesStored, {Region::BwRam, 0x30D8, 1, 282125}},
    };
    for (const auto& c : cases)
        expectField(partyField(c.name), c.expected, std::to_string(static_cast<int>(c.name)));
    EXPECT_EQ(zsnesLayout.place(partyField(PartyField::Coins)).offset(), 0x204C2);
    EXPECT_EQ(zsnesLayout.place(partyField(PartyField::CookiesStored)).offset(), 0x44E0C);
}

TEST(FieldMap, CharacterBlocksFollowEachOtherInFileOrder)
{
    // Memory order. Blocks are 20 bytes apart and Level is a block's first byte, so Geneo, at
    // index 3, has it at 132116 + 60 = 132176.
    const Character order[] = {Character::Mario, Character::ToadStool, Character::Bowser, Character::Geneo,
                               Character::Mallow};
    const std::int64_t bases[] = {0x1F800, 0x1F814, 0x1F828, 0x1F83C, 0x1F850};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(blockBase(order[i]), bases[i]);
        EXPECT_EQ(zsnesLayout.place(characterField(order[i], CharacterField::Level)).position, 132116 + 20 * i);
    }

    // Magic power is byte 8 of a block and magic defense byte 9.
    expectField(characterField(Character::Mario, CharacterField::MagicPower), {Region::WorkRam, 0x1F808, 1, 132124},
                "Mario magic power");
    expectField(characterField(Character::Mario, CharacterField::MagicDefense),
                {Region::WorkRam, 0x1F809, 1, 132125}, "Mario magic defense");
    expectField(characterField(Character::Geneo, CharacterField::AvailableHP), {Region::WorkRam, 0x1F83F, 2, 132179},
                "Geneo available HP");
    // Experience is 10 bytes into a block. Mallow's block is four further on than Mario's, 80
    // bytes or 0x50.
    EXPECT_EQ(zsnesLayout.place(characterField(Character::Mario, CharacterField::Experience)).offset(), 0x2041D);
    EXPECT_EQ(zsnesLayout.place(characterField(Character::Mallow, CharacterField::Experience)).offset(), 0x2046D);
}

TEST(FieldMap, CharacterBlockListsTheElevenRowsInWindowOrder)
{
    const CharacterBlock block = characterBlock(Character::Bowser);
    // Bowser's block starts at position 132156. Experience, 10 bytes in, is the first row; rows 5
    // and 6 leave the block for the party's FP; and magic defense (byte 9) is listed before magic
    // power (byte 8), so the positions do not rise evenly.
    const std::int64_t positions[] = {132166, 132156, 132157, 132159, 132293, 132294,
                                      132161, 132162, 132163, 132165, 132164};
    const int widths[] = {2, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1};
    ASSERT_EQ(block.size(), std::size(positions));
    for (std::size_t i = 0; i < block.size(); ++i)
        EXPECT_EQ(zsnesLayout.place(block[i]), (Place{positions[i], widths[i]})) << "row " << i + 1;
}

} // namespace

namespace {

// The one table of fields, as the command line and the page name them: each key finds its
// field where the game keeps it, and the field gives its key back.
TEST(FieldTable, EachKeyNamesOneFieldWhereTheGameKeepsIt)
{
    const struct {
        const char* key;
        Field::Kind kind;
        Region region;
        std::int64_t offset;
        int width;
        bool writable;
    } cases[] = {
        {"coins", Field::Kind::Total, Region::WorkRam, 0x1F8AF, 2, true},
        {"cookies", Field::Kind::Total, Region::BwRam, 0x30D8, 1, true},
        {"max-fp", Field::Kind::Total, Region::WorkRam, 0x1F8B2, 1, true},
        {"mario.level", Field::Kind::Row, Region::WorkRam, 0x1F800, 1, true},
        {"mario.experience", Field::Kind::Row, Region::WorkRam, 0x1F80A, 2, false},
        {"toadstool.magic-power", Field::Kind::Row, Region::WorkRam, 0x1F814 + 8, 1, true},
        {"mallow.max-hp", Field::Kind::Row, Region::WorkRam, 0x1F850 + 3, 2, true},
        {"items.1", Field::Kind::Slot, Region::WorkRam, 0x1F882, 1, true}, // 7F:F882
        {"mario.weapon", Field::Kind::Gear, Region::WorkRam, 0x1F80C, 1, true},
    };
    for (const auto& c : cases) {
        const auto id = fieldByKey(c.key);
        ASSERT_TRUE(id) << c.key;
        const Field& field = fieldOf(*id);
        EXPECT_EQ(field.kind, c.kind) << c.key;
        EXPECT_EQ(field.place, (SaveField{c.region, c.offset, c.width})) << c.key;
        EXPECT_EQ(field.writable, c.writable) << c.key;
        EXPECT_EQ(keyOf(*id), c.key);
    }
    // Keys are matched with their case, a character alone names no field, FP has no key under a
    // character, and slots count from 1.
    for (const char* unknown : {"", "mario", "mario.fp", "items.0", "items.31", "Coins"})
        EXPECT_FALSE(fieldByKey(unknown)) << unknown;
    // A character window's FP rows are the party's own fields.
    EXPECT_EQ(idOf(Character::Geneo, Row::PartyFP), *fieldByKey("fp"));
    // The command line's numbers: the party's five, then each character's nine.
    const auto numbers = numberFields();
    // 5 + 5 * 9 = 50. A character has nine numbers here and not the window's eleven rows, because
    // the two FP rows are already among the party's five.
    ASSERT_EQ(numbers.size(), 50u);
    EXPECT_EQ(numbers.front().key, "coins");
    EXPECT_EQ(numbers[5].key, "mario.experience");
    EXPECT_EQ(numbers.back().key, "toadstool.magic-power");
}

} // namespace
