// The inventory with literal bytes: each pocket written from a list, the Waste Basket kept,
// the limits, who may wear what, unknown IDs kept, only the pocket changed written.
#include "savestate/edit.h"
#include "savestate/game/inventory.h"
#include "savestate/openstate.h"
#include "support/statefile.h"

#include <gtest/gtest.h>

namespace {

using namespace velkarn::savestate;
using namespace velkarn::savestate::inventory;
using namespace velkarn::testing;
namespace fs = std::filesystem;

using Ids = std::vector<std::uint8_t>;

// Where a ZSNES state keeps them, counted from 1.
constexpr std::int64_t equipmentAt = 132216;
// The pockets lie end to end: 30 bytes of equipment from 132216 put the items at 132246, and 30
// bytes of items put the special items at 132276.
constexpr std::int64_t itemsAt = 132246;
constexpr std::int64_t specialAt = 132276;
constexpr std::int64_t marioWeaponAt = 132128;
// Two whole blocks past Mario's and one byte into the block, since armor follows the weapon:
// 132128 + 2 * 20 + 1 = 132169.
constexpr std::int64_t bowserArmorAt = 132169; // Bowser's block is the third

// Pads a list to a pocket's size with 0xFF, the byte of an empty slot, so {0x60, 0xA0} at size 30
// becomes two IDs and 28 empty slots. A list longer than the size would be cut.
Ids filled(Ids ids, std::size_t size)
{
    ids.resize(size, 0xFF);
    return ids;
}

// Positions count from 1 and iterators from 0, hence the - 1. Nothing checks the range, so the
// state must already reach past the last ID.
void putBytes(Bytes& state, std::int64_t at, const Ids& ids) { std::copy(ids.begin(), ids.end(), state.begin() + at - 1); }

// What a window showed: every slot and piece as the contents hold it.
Shown shownOf(const Contents& contents)
{
    Shown shown;
    const auto fields = allFields();
    // One index runs on through both loops, so allFields() must give the pocket slots first, in
    // the order of pockets, and then each character's pieces in the order of worn. Another order
    // would pair an ID with the wrong field.
    std::size_t at = 0;
    for (const Pocket pocket : pockets) {
        for (const std::uint8_t id : contents.pocket(pocket))
            shown.show(fields[at++], id);
    }
    for (const auto& character : contents.worn) {
        for (const std::uint8_t id : character)
            shown.show(fields[at++], id);
    }
    return shown;
}

Result<Contents> read(const fs::path& path) { return OpenState::open(path).contents(); }

// Hands over what was shown along with the change, so that a file altered since then is reported
// as stale instead of being overwritten.
Result<WriteOutcome> write(const fs::path& path, const Contents& shown, const Edit& change, bool backup)
{
    return OpenState::write(path, change, shownOf(shown), backup);
}

Ids bytesAt(const Bytes& state, std::int64_t at, std::size_t count)
{
    return Ids(state.begin() + at - 1, state.begin() + at - 1 + static_cast<std::ptrdiff_t>(count));
}

TEST(InventoryTable, NamesAreUniqueAndFindTheirItemsWhateverTheCase)
{
    EXPECT_EQ(byName("lazy shell weapon")->id, 0x21);
    EXPECT_EQ(byName("Lazy Shell Armor")->id, 0x46);
    EXPECT_EQ(byName("ROCK CANDY")->id, 0x83);
    // A weapon and an armor share this name, so without its last word it finds neither.
    EXPECT_EQ(byName("Lazy Shell"), nullptr);
    // A number is no name, even though 96 is 0x60, the Mushroom's ID.
    EXPECT_EQ(byName("96"), nullptr);
    // Compares addresses, not names: if two items shared a name, the one pointer byName returns
    // could match only one of them and the other would fail here.
    for (const Item& item : items())
        EXPECT_EQ(byName(item.name), &item) << item.name;
    EXPECT_TRUE(canWear(*byName("Work Pants"), Character::Bowser, Gear::Armor));
    EXPECT_FALSE(canWear(*byName("Froggie Stick"), Character::Mario, Gear::Weapon));
    EXPECT_FALSE(canWear(*byName("Hammer"), Character::Mario, Gear::Armor));
}

// The composed pocket is the wanted list without its 0xFF entries, then the Waste Basket if the
// held bytes have one, then 0xFF up to the pocket's size. The held bytes also decide which unknown
// IDs may stay.
TEST(InventoryCompose, PocketsAreWrittenCompactedWithinTheirLimits)
{
    struct Case {
        const char* name;
        Pocket pocket;
        Ids wanted;
        Ids held;
        std::optional<Ids> result; // none: refused
        // Read only when result is empty; rows that are refused without naming a fault expect this
        // one.
        Fault refusal = Fault::NotInPocket;
    };
    const Ids thirty(30, 0x60);
    const Ids twentyNine(29, 0x60);
    const Case cases[] = {
        {"items, the Waste Basket kept after them", Pocket::Items, {0x61, 0x60}, filled({0x60, 0xA0, 0x63}, 30),
         filled({0x61, 0x60, 0xA0}, 30)},
        {"items without a Waste Basket", Pocket::Items, {0x83, 0xFF, 0x83}, filled({}, 30), filled({0x83, 0x83}, 30)},
        {"thirty items without a Waste Basket", Pocket::Items, thirty, filled({}, 30), thirty},
        {"thirty items with a Waste Basket", Pocket::Items, thirty, filled({0xA0}, 30), std::nullopt,
         Fault::TooManyItems},
        {"twenty-nine items with a Waste Basket", Pocket::Items, twentyNine, filled({0xA0}, 30),
         [&] {
             // The basket takes the last slot: 29 items and 0xA0 fill all 30.
             Ids full = twentyNine;
             full.push_back(0xA0);
             return full;
         }()},
        {"the Waste Basket named", Pocket::Items, {0xA0}, filled({}, 30), std::nullopt, Fault::WasteBasketKept},
        {"gear in the items", Pocket::Items, {0x05}, filled({}, 30), std::nullopt},
        {"an unknown ID held stays", Pocket::Items, {0x85, 0x60}, filled({0x60, 0x85}, 30), filled({0x85, 0x60}, 30)},
        {"an unknown ID not held", Pocket::Items, {0x92}, filled({}, 30), std::nullopt},
        {"gear", Pocket::Equipment, {0x05, 0x25, 0x4A}, filled({0x06}, 30), filled({0x05, 0x25, 0x4A}, 30)},
        {"an item in the gear", Pocket::Equipment, {0x60}, filled({}, 30), std::nullopt},
        {"fourteen special items", Pocket::SpecialItems, Ids(14, 0x7C), filled({}, 15), filled(Ids(14, 0x7C), 15)},
        {"fifteen special items", Pocket::SpecialItems, Ids(15, 0x7C), filled({}, 15), std::nullopt,
         Fault::TooManyItems},
    };
    for (const Case& c : cases) {
        const auto composed = compose(c.pocket, c.wanted, c.held);
        if (c.result) {
            // An assertion, because value() below needs a success; the first case to fail it ends
            // the test and leaves the later ones unrun.
            ASSERT_TRUE(composed.ok()) << c.name << ": " << composed.error();
            EXPECT_EQ(composed.value(), *c.result) << c.name;
        } else {
            ASSERT_FALSE(composed.ok()) << c.name;
            EXPECT_EQ(composed.failure().kind, c.refusal) << c.name << ": " << composed.error();
        }
    }
    // The held basket needs one of the 30 slots, which leaves 29 for the list.
    EXPECT_EQ(compose(Pocket::Items, Ids(30, 0x60), filled({0xA0}, 30)).error(),
              "Items holds at most 29 items here; the list has 30.");
    EXPECT_EQ(compose(Pocket::Equipment, Ids{0x60}, filled({}, 30)).error(), "\"Mushroom\" is not an item of Equipment.");
}

// Gives each test a state file of its own and, in before, the exact bytes written to it, so a test
// can tell which bytes a write touched.
class InventoryFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        before = makeState(61);
        putBytes(before, equipmentAt, filled({0x06, 0x85}, 30));
        putBytes(before, itemsAt, filled({0x60, 0xA0, 0x63}, 30));
        // One more than a write accepts, so the tests can show that such a pocket is still read
        // and left alone.
        putBytes(before, specialAt, filled(Ids(15, 0x7C), 15));
        // Weapon, armor and accessory in that order; 0xFF means nothing is worn.
        putBytes(before, marioWeaponAt, {0x05, 0x25, 0xFF});
        writeAll(state, before);
    }
    TempFolder folder;
    // Must stay below folder: members are initialized in the order they are declared, and this one
    // uses it.
    fs::path state = folder.file("slot.zst");
    Bytes before;
};

TEST_F(InventoryFile, ReadsThePocketsAndWhatEachCharacterWears)
{
    const auto contents = read(state);
    ASSERT_TRUE(contents.ok()) << contents.error();
    EXPECT_EQ(contents.value().items, filled({0x60, 0xA0, 0x63}, 30));
    EXPECT_EQ(contents.value().equipment, filled({0x06, 0x85}, 30));
    EXPECT_EQ(contents.value().specialItems, Ids(15, 0x7C)); // fifteen held: shown and kept
    EXPECT_EQ(contents.value().wears(Character::Mario, Gear::Weapon), 0x05);
    EXPECT_EQ(contents.value().wears(Character::Mario, Gear::Accessory), 0xFF);
}

TEST_F(InventoryFile, OnlyThePocketsAndPiecesChangedAreWritten)
{
    const Contents shown = read(state).value();
    Edit change;
    // The Waste Basket is left out of the list on purpose; it moves from slot 2 to slot 4, behind
    // the three items.
    change.pocket(Pocket::Items) = Ids{0x83, 0x83, 0x60};
    change.worn.push_back({Character::Mario, Gear::Weapon, 0x0C});
    change.worn.push_back({Character::Bowser, Gear::Armor, 0x2B});
    const auto written = write(state, shown, change, false);
    // Succeeds although the file holds fifteen special items, because the limit applies only to a
    // pocket named in the change.
    ASSERT_TRUE(written.ok()) << written.error();
    ASSERT_FALSE(written.value().stale());
    const Bytes after = readAll(state);
    EXPECT_EQ(bytesAt(after, itemsAt, 30), filled({0x83, 0x83, 0x60, 0xA0}, 30));
    EXPECT_EQ(after[marioWeaponAt - 1], 0x0C);
    EXPECT_EQ(after[bowserArmorAt - 1], 0x2B);
    std::vector<std::int64_t> expected{marioWeaponAt, bowserArmorAt};
    for (const std::int64_t at : {itemsAt, itemsAt + 1, itemsAt + 2, itemsAt + 3})
        expected.push_back(at); // 60 A0 63 FF -> 83 83 60 A0
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(changedPositions(before, after), expected);
}

TEST_F(InventoryFile, RefusalsWriteNothing)
{
    const Contents shown = read(state).value();
    struct Case {
        const char* name;
        Edit change;
        const char* says;
    };
    Edit wrongWearer;
    wrongWearer.worn.push_back({Character::Mario, Gear::Weapon, 0x06});
    Edit tooManySpecial;
    // The same fifteen the file already holds: naming the pocket is enough to have the limit
    // applied.
    tooManySpecial.pocket(Pocket::SpecialItems) = Ids(15, 0x7C);
    Edit notGear;
    // 0x85 is unknown but held, so it passes and the refusal is about 0x60.
    notGear.pocket(Pocket::Equipment) = Ids{0x06, 0x85, 0x60};
    const Case cases[] = {
        {"Froggie Stick on Mario", wrongWearer, "Mario weapon: \"Froggie Stick\" cannot be worn there."},
        {"fifteen special items written", tooManySpecial, "Special Items holds at most 14 items here; the list has 15."},
        {"a Mushroom among the gear", notGear, "\"Mushroom\" is not an item of Equipment."},
    };
    for (const Case& c : cases) {
        // Asks for a backup, so the folder listing below also proves that a refused write leaves
        // no backup file behind.
        const auto written = write(state, shown, c.change, true);
        ASSERT_FALSE(written.ok()) << c.name;
        EXPECT_EQ(written.error(), c.says);
        EXPECT_EQ(readAll(state), before) << c.name;
        EXPECT_EQ(folderNames(folder.path()), std::vector<std::string>{"slot.zst"}) << c.name;
    }

    // The emulator saved over the pocket since it was shown: nothing written, the slot named.
    Bytes meanwhile = before;
    // Turns the first item slot from 0x60 into 0x61, so it no longer matches what was shown.
    meanwhile[itemsAt - 1] = 0x61;
    writeAll(state, meanwhile);
    Edit items;
    items.pocket(Pocket::Items) = Ids{0x62};
    const auto stale = write(state, shown, items, false);
    // A stale file is not a failure: the result is ok and carries the drifted fields, so both must
    // be checked.
    ASSERT_TRUE(stale.ok());
    ASSERT_TRUE(stale.value().stale());
    EXPECT_EQ(nameOf(stale.value().drifted[0].field), "Items slot 1");
    EXPECT_EQ(readAll(state), meanwhile);
}

} // namespace
