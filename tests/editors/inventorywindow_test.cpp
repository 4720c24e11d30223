// The Inventory window on a ZSNES state with known pockets: what each slot shows and offers,
// an edit written exactly, the Waste Basket and unknown IDs kept, the warnings, a refusal.
#include "editors/inventorywindow.h"
#include "support/fakes.h"
#include "support/statefile.h"
#include "support/windows.h"

#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace velkarn;
using namespace velkarn::testing;
namespace fs = std::filesystem;
using Ids = std::vector<std::uint8_t>;

// Where a ZSNES state keeps them, counted from 1.
constexpr std::int64_t equipmentAt = 132216;
constexpr std::int64_t itemsAt = 132246;
constexpr std::int64_t specialAt = 132276;
constexpr std::int64_t marioGearAt = 132128;
constexpr std::int64_t battleHintAt = 15413; // 7E:3021
constexpr std::int64_t modeHintAt = 3103;    // 7E:000B

void putBytes(Bytes& state, std::int64_t at, Ids ids, std::size_t size)
{
    ids.resize(size, 0xFF);
    std::copy(ids.begin(), ids.end(), state.begin() + at - 1);
}

Ids bytesAt(const Bytes& state, std::int64_t at, std::size_t count)
{
    return Ids(state.begin() + at - 1, state.begin() + at - 1 + static_cast<std::ptrdiff_t>(count));
}

class InventoryWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        original = makeState(71);
        putBytes(original, itemsAt, {0x60, 0xA0, 0x85}, 30);
        putBytes(original, specialAt, {0x7C, 0x80}, 15);
        putBytes(original, equipmentAt, {0x06}, 30);
        for (int character = 0; character < 5; ++character)
            putBytes(original, marioGearAt + 20 * character, {}, 3);
        putBytes(original, marioGearAt, {0x05, 0x25}, 3);
        original[battleHintAt - 1] = 0;
        original[modeHintAt - 1] = 0xC0;
        writeAll(state, original);
    }
    void TearDown() override { closeAllWindows(); }

    editors::InventoryWindow* open()
    {
        returnTo = std::make_unique<QWidget>();
        session = std::make_shared<savestate::EditSession>(state);
        auto* window = new editors::InventoryWindow(session, messages, returnTo.get());
        window->show();
        return window;
    }

    static QComboBox* slot(QWidget* window, const QString& name) { return window->findChild<QComboBox*>(name); }

    static void choose(QWidget* window, const QString& name, const QString& item)
    {
        QComboBox* box = slot(window, name);
        const int index = box->findText(item);
        ASSERT_GE(index, 0) << name.toStdString() << " does not offer " << item.toStdString();
        box->setCurrentIndex(index);
    }

    TempFolder folder;
    fs::path state = folder.file("slot.zst");
    Bytes original;
    FakeMessages messages;
    std::unique_ptr<QWidget> returnTo;
    std::shared_ptr<savestate::EditSession> session;
};

TEST_F(InventoryWindowTest, EachSlotShowsWhatTheFileHoldsAndOffersOnlyWhatFits)
{
    auto* window = open();
    EXPECT_EQ(window->windowTitle(), "Inventory");
    EXPECT_EQ(window->findChildren<QComboBox*>().size(), 30 + 15 + 30 + 15);
    EXPECT_EQ(slot(window, "Items slot 1")->currentText(), "Mushroom");
    EXPECT_EQ(slot(window, "Items slot 2")->currentText(), "Waste Basket");
    EXPECT_FALSE(slot(window, "Items slot 2")->isEnabled());
    EXPECT_EQ(slot(window, "Items slot 3")->currentText(), "Unknown (0x85)");
    EXPECT_EQ(slot(window, "Items slot 4")->currentText(), "(empty)");
    EXPECT_EQ(slot(window, "Special Items slot 2")->currentText(), "Rare Frog Coin");
    EXPECT_EQ(slot(window, "Equipment slot 1")->currentText(), "Froggie Stick");
    EXPECT_EQ(slot(window, "Mario weapon")->currentText(), "Hammer");
    EXPECT_EQ(slot(window, "Mario armor")->currentText(), "Shirt");
    EXPECT_EQ(slot(window, "Mario accessory")->currentText(), "(empty)");
    EXPECT_EQ(slot(window, "Mario weapon")->accessibleName(), "Mario weapon");
    EXPECT_EQ(slot(window, "Items slot 3")->accessibleName(), "Items slot 3");

    // Mario's weapons only: (empty), Hammer, Lazy Shell Weapon, Lucky Hammer, Masher, Mega Glove,
    // Nok Nok Shell, Punch Glove, Super Hammer, Troopa Shell, Ultra Hammer.
    QComboBox* weapon = slot(window, "Mario weapon");
    EXPECT_EQ(weapon->count(), 11);
    EXPECT_EQ(weapon->findText("Froggie Stick"), -1);
    EXPECT_GE(weapon->findText("Lazy Shell Weapon"), 0);
    EXPECT_EQ(slot(window, "Items slot 4")->findText("Waste Basket"), -1); // never offered
    EXPECT_EQ(slot(window, "Items slot 4")->findText("Hammer"), -1);       // gear is not an item
    EXPECT_FALSE(window->findChild<QLabel*>("busyNote")->isVisibleTo(window));
    EXPECT_TRUE(window->findChild<QLabel*>("specialNote")->isVisibleTo(window));
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(InventoryWindowTest, EditItWritesOnlyWhatChangedCompactedWithTheBasketAndUnknownsKept)
{
    auto* window = open();
    choose(window, "Items slot 5", "Rock Candy");
    choose(window, "Mario weapon", "Masher");
    click(window, "Command1");
    EXPECT_EQ(messages.texts, QStringList{"Cheated!"});
    const Bytes after = readAll(state);
    Ids items(30, 0xFF);
    items[0] = 0x60;
    items[1] = 0x85;
    items[2] = 0x83;
    items[3] = 0xA0;
    EXPECT_EQ(bytesAt(after, itemsAt, 30), items);
    EXPECT_EQ(after[marioGearAt - 1], 0x0C);
    // Items slots 2 to 4 and Mario's weapon; nothing else.
    EXPECT_EQ(changedPositions(original, after),
              (std::vector<std::int64_t>{marioGearAt, itemsAt + 1, itemsAt + 2, itemsAt + 3}));
    // The window now shows the file as written.
    EXPECT_EQ(slot(window, "Items slot 4")->currentText(), "Waste Basket");
}

TEST_F(InventoryWindowTest, AFifteenthSpecialItemIsRefusedAndNothingIsWritten)
{
    auto* window = open();
    for (int i = 3; i <= 15; ++i)
        choose(window, QStringLiteral("Special Items slot %1").arg(i), "Seed");
    click(window, "Command1");
    EXPECT_EQ(messages.texts, QStringList{"Special Items holds at most 14 items here; the list has 15."});
    EXPECT_EQ(readAll(state), original);
}

// The emulator saved over the pocket while the window was open: nothing is written, the
// message names the slot, and pressing again writes the choice knowingly.
TEST_F(InventoryWindowTest, APocketChangedOnDiskIsNamedThenWrittenKnowingly)
{
    auto* window = open();
    choose(window, "Items slot 5", "Elixir");
    Bytes meanwhile = original;
    meanwhile[itemsAt - 1] = 0x62; // a Max Mushroom where the Mushroom was
    writeAll(state, meanwhile);
    click(window, "Command1");
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("The file changed on disk since it was read: Items slot 1 is now Max Mushroom."))
        << messages.texts[0].toStdString();
    EXPECT_EQ(readAll(state), meanwhile);
    EXPECT_EQ(slot(window, "Items slot 5")->currentText(), "Elixir"); // the choice stays
    click(window, "Command1");
    EXPECT_EQ(messages.texts.last(), "Cheated!");
    Ids items(30, 0xFF);
    items[0] = 0x60; // as chosen: the window's Mushroom, not the emulator's Max Mushroom
    items[1] = 0x85;
    items[2] = 0x79;
    items[3] = 0xA0;
    EXPECT_EQ(bytesAt(readAll(state), itemsAt, 30), items);
}

TEST_F(InventoryWindowTest, AStateSavedInABattleIsWarnedAbout)
{
    original[battleHintAt - 1] = 1;
    writeAll(state, original);
    auto* window = open();
    EXPECT_TRUE(window->findChild<QLabel*>("busyNote")->isVisibleTo(window));
}

// The note follows the file shown; Edit It! on a file that could not be read says why, as
// the window's opening did, and takes edits once the file reads again.
TEST_F(InventoryWindowTest, TheNoteAndEditItFollowTheFileShown)
{
    Bytes battle = original;
    battle[battleHintAt - 1] = 1;
    writeAll(state, battle);
    auto* window = open();
    auto* note = window->findChild<QLabel*>("busyNote");
    EXPECT_TRUE(note->isVisibleTo(window));
    writeAll(state, original);
    ASSERT_FALSE(session->load(state, {}));
    EXPECT_FALSE(note->isVisibleTo(window));
    window->close();

    writeAll(state, Bytes(100, 0));
    window = open();
    ASSERT_EQ(messages.texts.size(), 1);
    const QString refusal = messages.texts[0];
    click(window, "Command1");
    ASSERT_EQ(messages.texts.size(), 2);
    EXPECT_EQ(messages.texts[1], refusal);
    EXPECT_EQ(readAll(state), Bytes(100, 0));
    writeAll(state, original);
    ASSERT_FALSE(session->load(state, {}));
    click(window, "Command1");
    EXPECT_EQ(messages.texts.last(), "Cheated!");
}

} // namespace
