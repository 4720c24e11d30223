/*
 * Drives real CharacterWindow widgets against a save state in a temporary folder and judges them
 * by box texts, recorded messages and the bytes left on disk. A test usually puts known values
 * into a byte image, writes it, opens a window, types into a box, clicks Command1 (write edits) or
 * Command2 (refill HP and FP), then reads the file back. The first fixture opens windows on
 * demand, while the second opens Mario's window during set-up so that the file can change behind
 * it. Windows reach the file through a shared EditSession, which also carries the backup option.
 * The set-up file must be written before a window opens, because its boxes are filled at that
 * point.
 */
#include "editors/characters.h"
#include "editors/characterwindow.h"
#include "savestate/files/fieldfile.h"
#include "savestate/files/wholefile.h"
#include "support/badtexts.h"
#include "support/fakes.h"
#include "support/statefile.h"
#include "support/windows.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include <algorithm>
#include <memory>

namespace {

using namespace velkarn;
using namespace velkarn::testing;
namespace fs = std::filesystem;
using editors::CharacterWindow;
using editors::characters;
using editors::rows;

// Builds the object name under which a row's box is found, so a textNumber of 8 gives "Text8".
QString textName(const editors::RowEntry& row) { return QStringLiteral("Text%1").arg(row.textNumber); }

// Keeps the bytes last written as the starting state in `original`, so a test can compare the file
// with them after a command. Tests that need particular values change `original` and write it
// again before calling open().
class CharacterWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        original = makeState(3);
        writeAll(state, original);
    }
    // GoogleTest runs this before the fixture's members are destroyed, so windows close while
    // returnTo, messages and session still exist.
    void TearDown() override { closeAllWindows(); }

    // Replaces returnTo and session on each call, so the tests close one window before opening the
    // next. The fresh session also means that a value seen in a later window has come through the
    // file, not from an earlier session. The return widget is left hidden here, which lets a test
    // prove that closing the window shows it.
    CharacterWindow* open(const editors::CharacterEntry& entry, bool backup = false)
    {
        returnTo = std::make_unique<QWidget>();
        session = std::make_shared<savestate::EditSession>(state);
        session->setBackup(backup);
        auto* window = new CharacterWindow(entry, session, messages, returnTo.get());
        window->show();
        return window;
    }

    // Declared before `state`, whose initializer calls folder.file(): members are initialized in
    // declaration order.
    TempFolder folder;
    fs::path state = folder.file("party.zst");
    Bytes original;
    FakeMessages messages;
    std::unique_ptr<QWidget> returnTo;
    std::shared_ptr<savestate::EditSession> session;
};

// Compares boxes with literal file positions instead of characterField(), so a wrong offset in the
// field table cannot agree with itself. The blocks lie 20 bytes apart. Toadstool's Text3, for
// example, is read at 132136 + 1 = 132137 with width 2.
TEST_F(CharacterWindowTest, EachWindowShowsItsOwnBlockUnderItsOwnLabels)
{
    // Where each window's Level byte lies, and each row's position from it (B+8 is Magic
    // Power, B+9 Magic Defense); FP and available FP are the party's two bytes.
    const std::pair<const char*, std::int64_t> levels[] = {
        {"mario", 132116}, {"toadstool", 132136}, {"bowser", 132156}, {"geneo", 132176}, {"mallow", 132196}};
    struct Row {
        const char* box;
        std::int64_t fromLevel; // -1: a party byte at `party`
        std::int64_t party;
        int width;
    };
    // Text10 takes offset 9 and Text11 offset 8: the boxes show Magic Defense before Magic Power,
    // the reverse of their order in the file.
    const Row literalRows[] = {
        {"Text1", 10, 0, 2}, {"Text2", 0, 0, 1},  {"Text3", 1, 0, 2},  {"Text4", 3, 0, 2},
        {"Text5", -1, 132293, 1}, {"Text6", -1, 132294, 1}, {"Text7", 5, 0, 1}, {"Text8", 6, 0, 1},
        {"Text9", 7, 0, 1},  {"Text10", 9, 0, 1}, {"Text11", 8, 0, 1},
    };
    for (const auto& [name, level] : levels) {
        // A plain copy for the lambda below, since C++17 does not let a lambda capture a
        // structured binding.
        const auto* wanted = name;
        const auto* entry = std::find_if(characters.begin(), characters.end(),
                                         [&](const auto& e) { return QLatin1String(e.objectName) == wanted; });
        ASSERT_NE(entry, characters.end()) << name;
        CharacterWindow* window = open(*entry);
        for (const Row& row : literalRows) {
            const savestate::Place field{row.fromLevel < 0 ? row.party : level + row.fromLevel, row.width};
            EXPECT_EQ(box(window, row.box)->text().toInt(), get(original, field)) << name << " " << row.box;
        }
        EXPECT_TRUE(box(window, "Text1")->isReadOnly());
        window->close();
        // The widget was never shown by the test, so its visibility here can only come from
        // closing the window.
        EXPECT_TRUE(returnTo->isVisible());
    }
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
}

TEST_F(CharacterWindowTest, MariosLabelsReadAsWrittenBesideTheirBoxes)
{
    // Listed from top to bottom, with entry i belonging to box Text(i+1). Label numbers do not
    // follow box numbers: i = 0 pairs Label3 with Text1, and i = 2 pairs Label1 with Text3.
    const std::pair<const char*, const char*> labels[] = {
        {"Label3", "Mario Experience"}, {"Label4", "Mario Level"},       {"Label1", "Mario HP"},
        {"Label2", "Mario Available HP"}, {"Label5", "Mario FP"},       {"Label6", "Mario Available FP"},
        {"Label7", "Mario Agility"},    {"Label8", "Mario Attack"},      {"Label9", "Mario Defense"},
        {"Label10", "Mario Magic Defense"}, {"Label11", "Mario Magic Power"},
    };
    CharacterWindow* window = open(characters[0]);
    int top = 0;
    for (int i = 0; i < 11; ++i) {
        const auto& [name, text] = labels[i];
        auto* label = window->findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->text(), QLatin1String(text)) << name;
        // Each label must lie strictly below the one before it. Starting from 0, the first label
        // also needs a y above 0.
        EXPECT_GT(label->y(), top) << name << " is out of order";
        top = label->y();
        auto* buddy = box(window, QStringLiteral("Text%1").arg(i + 1));
        // The buddy link and the accessible name are checked separately, because setting one on a
        // Qt widget does not set the other.
        EXPECT_EQ(label->buddy(), buddy) << name;
        EXPECT_EQ(buddy->accessibleName(), QLatin1String(text)) << name;
    }
}

// The wording differs by character, not by field: indexes 0 and 1 spell out "Available", while 2,
// 3 and 4 use "Aval". The index is the position in `characters`, which is not the order of the
// blocks in the file.
TEST_F(CharacterWindowTest, LabelsSayAvailableOrAvalByCharacter)
{
    const std::pair<int, const char*> expected[] = {{0, "Mario Available HP"}, {1, "Mallow Available FP"},
                                                    {2, "Geneo Aval HP"},      {3, "Bowser Aval FP"},
                                                    {4, "ToadStool Aval FP"}};
    for (const auto& [index, text] : expected) {
        CharacterWindow* window = open(characters[static_cast<std::size_t>(index)]);
        bool found = false;
        for (QLabel* label : window->findChildren<QLabel*>())
            found = found || label->text() == QLatin1String(text);
        EXPECT_TRUE(found) << text;
        window->close();
    }
}

TEST_F(CharacterWindowTest, EditItWithoutChangesRewritesTheSameBytes)
{
    // Experience is a signed two-byte value, so -25536 has the same bits as 40000 (40000 - 65536).
    // An unsigned reading would show 40000 in the box.
    put(original, savestate::characterField(savestate::Character::Mario, savestate::CharacterField::Experience), -25536);
    writeAll(state, original);
    CharacterWindow* window = open(characters[0]);
    EXPECT_EQ(box(window, "Text1")->text(), "-25536");
    click(window, "Command1");
    EXPECT_EQ(messages.texts, QStringList{"Cheated!"});
    EXPECT_EQ(readAll(state), original);
}

TEST_F(CharacterWindowTest, PartyFpWrittenInOneWindowIsSeenInTheNext)
{
    const auto attack = savestate::characterField(savestate::Character::Mario, savestate::CharacterField::Attack);
    // Fixed starting values make certain that 77 and 201 really change their bytes, as
    // changedPositions lists differences only.
    put(original, savestate::partyField(savestate::PartyField::PartyFP), 10);
    put(original, attack, 20);
    writeAll(state, original);

    CharacterWindow* mario = open(characters[0]);
    retype(mario, "Text5", "77");
    retype(mario, "Text8", "201");
    click(mario, "Command1");
    mario->close();
    const Bytes after = readAll(state);
    // Exactly two bytes may differ: Attack at Mario's Level position plus 6 (132116 + 6 = 132122)
    // and the party FP at 132293. Untouched boxes must leave their bytes alone.
    EXPECT_EQ(changedPositions(original, after), (std::vector<std::int64_t>{132122, 132293}));
    // 201 is above 127, so this also shows that Attack is unsigned; as a signed byte it would read
    // -55.
    EXPECT_EQ(get(after, attack), 201);

    CharacterWindow* geneo = open(characters[2]);
    EXPECT_EQ(box(geneo, "Text5")->text(), "77");
}

TEST_F(CharacterWindowTest, BackupFollowsTheOptionForBothCommandsInEveryWindow)
{
    const fs::path bak = savestate::backupPath(state);
    for (const auto& entry : characters) {
        for (const bool backup : {false, true}) {
            for (const char* command : {"Command1", "Command2"}) {
                // Clears the backup left by the previous round, which would otherwise satisfy or
                // break the exists check below.
                fs::remove(bak);
                // HP below its maximum and a level to change, so either command writes something.
                Bytes before = makeState(5);
                put(before, savestate::characterField(entry.character, savestate::CharacterField::HP), 1);
                put(before, savestate::characterField(entry.character, savestate::CharacterField::AvailableHP), 50);
                writeAll(state, before);
                CharacterWindow* window = open(entry, backup);
                const int level = get(before, savestate::characterField(entry.character, savestate::CharacterField::Level));
                // The remainder keeps the new level within one byte and still different from the
                // old one: 255 becomes 0.
                retype(window, "Text2", QString::number((level + 1) % 256));
                click(window, command);
                const std::string where = std::string(entry.caption) + " " + command;
                EXPECT_EQ(fs::exists(bak), backup) << where;
                if (backup) {
                    // The backup must hold the bytes from before the command, so it has to be
                    // taken before the state is written.
                    EXPECT_TRUE(readAll(bak) == before) << where;
                }
                EXPECT_FALSE(readAll(state) == before) << where;
                window->close();
            }
        }
    }
}

TEST_F(CharacterWindowTest, MaxHpFpRefillsFromTheFileInEveryWindow)
{
    // Where a ZSNES state keeps each character's HP.
    const std::map<std::string, std::int64_t> hpPosition{
        {"Mario", 132117}, {"ToadStool", 132137}, {"Bowser", 132157}, {"Geneo", 132177}, {"Mallow", 132197}};
    for (const auto& entry : characters) {
        const auto hp = savestate::characterField(entry.character, savestate::CharacterField::HP);
        const auto maxHp = savestate::characterField(entry.character, savestate::CharacterField::AvailableHP);
        Bytes before = makeState(11);
        // 12 and 40 both fit in the low byte of the two-byte HP field, so the refill changes one
        // HP position, not two.
        put(before, hp, 12);
        put(before, maxHp, 40);
        writeAll(state, before);

        CharacterWindow* window = open(entry);
        retype(window, "Text8", "3"); // not written by Max HP/FP
        click(window, "Command2");
        EXPECT_EQ(box(window, "Text3")->text(), "40");
        EXPECT_EQ(box(window, "Text5")->text(), "99");
        EXPECT_EQ(box(window, "Text6")->text(), "99");
        const Bytes once = readAll(state);
        EXPECT_EQ(changedPositions(before, once),
                  (std::vector<std::int64_t>{hpPosition.at(entry.caption), 132293, 132294})) << entry.caption;
        // A second press finds HP and FP already full, so the bytes stay the same, yet "Cheated!"
        // is still reported. That gives the two messages per character counted at the end.
        click(window, "Command2");
        EXPECT_EQ(readAll(state), once);
        window->close();
    }
    EXPECT_EQ(messages.texts.count("Cheated!"), 2 * static_cast<int>(characters.size()));
}

TEST_F(CharacterWindowTest, EveryBadTextInEveryBoxIsRefusedWithNothingLost)
{
    // A marker in the backup's place: with the backup option on, a refused edit that still made a
    // backup would overwrite these two bytes.
    writeAll(savestate::backupPath(state), Bytes{9, 9});
    for (const auto& entry : characters) {
        CharacterWindow* window = open(entry, true);
        const auto block = savestate::characterBlock(entry.character);
        for (const auto& row : rows) {
            if (row.row == savestate::Row::Experience)
                continue; // read-only
            const auto field = block[static_cast<std::size_t>(row.row)];
            const QStringList texts = badTexts(field.minimum(), field.maximum());
            const QString good = box(window, textName(row))->text();
            for (const QString& text : texts) {
                // Emptied for each text, so the size check means one message for this click alone.
                messages.texts.clear();
                box(window, textName(row))->setText(text);
                for (const char* command : {"Command1"}) {
                    click(window, command);
                    ASSERT_EQ(messages.texts.size(), 1) << entry.caption << " " << text.toStdString();
                    EXPECT_TRUE(messages.texts[0].startsWith(window->labelText(row) + ": "))
                        << messages.texts[0].toStdString();
                    EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("from %1 to %2").arg(field.minimum()).arg(field.maximum())));
                }
            }
            // Restores the valid text before moving to the next row. A bad text left behind would
            // be refused as well, and the message has to start with the label of the row under
            // test.
            box(window, textName(row))->setText(good);
        }
        window->close();
    }
    EXPECT_EQ(readAll(state), original);
    EXPECT_EQ(readAll(savestate::backupPath(state)), (Bytes{9, 9}));
}

TEST_F(CharacterWindowTest, FileFaultsAreReportedAndTheFileIsNeverCreatedOrExtended)
{
    // Opening on a missing file: a message, empty boxes.
    fs::remove(state);
    CharacterWindow* window = open(characters[0]);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("does not exist")) << messages.texts[0].toStdString();
    EXPECT_TRUE(box(window, "Text2")->text().isEmpty());
    // Both commands must fail without creating the file, even though the window itself opened.
    for (const char* command : {"Command1", "Command2"}) {
        messages.texts.clear();
        click(window, command);
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_TRUE(messages.texts[0].contains("does not exist")) << messages.texts[0].toStdString();
    }
    EXPECT_FALSE(fs::exists(state));
    window->close();

    // Cut one byte short of the last field a window writes: refused, length kept.
    const Bytes shortState(original.begin(), original.begin() + 132294 - 1);
    writeAll(state, shortState);
    messages.texts.clear();
    window = open(characters[4], true);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("too short")) << messages.texts[0].toStdString();
    for (const char* command : {"Command1", "Command2"}) {
        messages.texts.clear();
        click(window, command);
        ASSERT_EQ(messages.texts.size(), 1) << command;
        EXPECT_TRUE(messages.texts[0].contains("too short")) << messages.texts[0].toStdString();
    }
    EXPECT_EQ(readAll(state), shortState);
    EXPECT_FALSE(fs::exists(savestate::backupPath(state)));
}

} // namespace

namespace {

using namespace velkarn;
using namespace velkarn::testing;
using editors::characters;

// The emulator saves over the slot while the window is open.
class StaleCharacterTest : public ::testing::Test {
protected:
    // The known values go to disk before the window opens, so the window starts from Level 10,
    // Attack 20 and Experience 300. Later outside changes are measured against these.
    void SetUp() override
    {
        put(original, level, 10);
        put(original, attack, 20);
        put(original, experience, 300);
        writeAll(state, original);
        returnTo = std::make_unique<QWidget>();
        session = std::make_shared<savestate::EditSession>(state);
        session->setBackup(true);
        mario = new editors::CharacterWindow(characters[0], session, messages, returnTo.get());
        mario->show();
    }
    void TearDown() override { closeAllWindows(); }

    // Rewrites the file directly, bypassing the session, so the window learns of the change only
    // at its next command or refresh. Other bytes are kept as they are on disk.
    void emulatorSaves(int newAttack, int newExperience)
    {
        Bytes now = readAll(state);
        put(now, attack, newAttack);
        put(now, experience, newExperience);
        writeAll(state, now);
    }

    const savestate::SaveField level = savestate::characterField(savestate::Character::Mario, savestate::CharacterField::Level);
    const savestate::SaveField attack = savestate::characterField(savestate::Character::Mario, savestate::CharacterField::Attack);
    const savestate::SaveField experience =
        savestate::characterField(savestate::Character::Mario, savestate::CharacterField::Experience);
    TempFolder folder;
    fs::path state = folder.file("slot.zst");
    Bytes original = makeState(31);
    FakeMessages messages;
    std::unique_ptr<QWidget> returnTo;
    std::shared_ptr<savestate::EditSession> session;
    editors::CharacterWindow* mario = nullptr;
};

// Text8 was filled with 20 and never typed into, so Command1 must not put 20 back over the 55 on
// disk. Only Level, changed from 10 to 11, is written.
TEST_F(StaleCharacterTest, AnEditWritesOnlyWhatTheUserChangedAndTheOutsideChangeSurvives)
{
    emulatorSaves(55, 4000);
    retype(mario, "Text2", "11"); // Level
    click(mario, "Command1");
    EXPECT_EQ(messages.texts, QStringList{"Cheated!"});
    const Bytes after = readAll(state);
    EXPECT_EQ(get(after, level), 11);
    EXPECT_EQ(get(after, attack), 55);       // the emulator's save stands
    EXPECT_EQ(get(after, experience), 4000); // the read-only box is never written
}

// Three values meet in Attack: 20 when read, 99 typed and 55 on disk. The first press writes
// nothing and reports the 55; after that the disk value counts as seen, so the second press writes
// 99.
TEST_F(StaleCharacterTest, AnEditOverAFieldThatChangedOnDiskIsRefusedUntilPressedAgain)
{
    emulatorSaves(55, 4000);
    retype(mario, "Text8", "99"); // Attack, which the emulator also changed
    click(mario, "Command1");
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("The file changed on disk since it was read: Mario Attack is now 55."))
        << messages.texts[0].toStdString();
    EXPECT_EQ(get(readAll(state), attack), 55);
    // The backup option is on in this fixture, so a missing backup shows that the refusal came
    // before that step.
    EXPECT_FALSE(fs::exists(savestate::backupPath(state)));
    EXPECT_EQ(box(mario, "Text8")->text(), "99");   // the user's typing stays
    EXPECT_EQ(box(mario, "Text1")->text(), "4000"); // untouched boxes catch up

    messages.texts.clear();
    click(mario, "Command1"); // now knowingly
    EXPECT_EQ(messages.texts, QStringList{"Cheated!"});
    EXPECT_EQ(get(readAll(state), attack), 99);
}

// Nothing is typed here, but Command2 copies the maximum into HP, so a maximum the user has not
// seen counts as a conflict. The second press accepts it and HP becomes 500, a value that needs
// both bytes of the field.
TEST_F(StaleCharacterTest, MaxHpFpRefusesAMaximumThatChangedOnDisk)
{
    const auto maxHp = savestate::characterField(savestate::Character::Mario, savestate::CharacterField::AvailableHP);
    const auto hp = savestate::characterField(savestate::Character::Mario, savestate::CharacterField::HP);
    Bytes now = readAll(state);
    put(now, maxHp, 500);
    writeAll(state, now);
    click(mario, "Command2");
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("Mario Available HP is now 500")) << messages.texts[0].toStdString();
    EXPECT_EQ(readAll(state), now);
    messages.texts.clear();
    click(mario, "Command2");
    EXPECT_EQ(messages.texts, QStringList{"Cheated!"});
    EXPECT_EQ(get(readAll(state), hp), 500);
}

TEST_F(StaleCharacterTest, ComingBackToTheProgramShowsTheFileWhereTheUserHasNotTyped)
{
    retype(mario, "Text2", "12");
    emulatorSaves(66, 5000);
    // Called directly on the session that the window shares; the window must then update its own
    // boxes, keeping the typed 12 in Text2.
    session->refresh();
    EXPECT_EQ(box(mario, "Text8")->text(), "66");
    EXPECT_EQ(box(mario, "Text1")->text(), "5000");
    EXPECT_EQ(box(mario, "Text2")->text(), "12");

    // A file that cannot be read now changes nothing and says nothing.
    fs::remove(state);
    // Unlike opening a window or pressing a command, a refresh on a missing file stays silent and
    // leaves the last values in the boxes.
    session->refresh();
    EXPECT_EQ(box(mario, "Text8")->text(), "66");
    EXPECT_TRUE(messages.texts.isEmpty());
}

// With the backup option on, a backup still depends on there being something to write. The success
// message does not.
TEST_F(StaleCharacterTest, EditItWithNothingChangedMakesNoBackupAndStillSaysCheated)
{
    click(mario, "Command1");
    EXPECT_EQ(messages.texts, QStringList{"Cheated!"});
    EXPECT_FALSE(fs::exists(savestate::backupPath(state)));
    EXPECT_EQ(readAll(state), original);
}

} // namespace
