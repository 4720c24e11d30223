/*
 * Drives the main window as a user would, through its boxes, buttons and menus, and checks both
 * what it shows and the exact bytes it leaves on disk. A fixture writes a small known save state
 * into a temporary folder, and each test starts one or more windows over that folder with message
 * and file-dialog fakes that record what was said or asked and supply the answers. Values travel
 * from the file to the boxes by way of lastfile.cfg or Load, and back by way of Save, backup and
 * restore. Because a window looks for its remembered path as it is built, lastfile.cfg has to be
 * in place before start() is called. Helper classes swap environment variables and watch the
 * closing steps.
 */
#include "mainwindow/coolclose.h"
#include "mainwindow/mainwindow.h"
#include "savestate/files/fieldfile.h"
#include "savestate/files/wholefile.h"
#include "support/badtexts.h"
#include "support/fakes.h"
#include "support/statefile.h"
#include "support/windows.h"

#include <QAction>
#include <QGuiApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace velkarn;
using namespace velkarn::testing;
using mainwindow::MainWindow;
namespace fs = std::filesystem;

// The same field descriptions serve to plant values in the raw bytes and to read them back, so a
// test can compare a box with the file without going through the window.
const auto coins = savestate::partyField(savestate::PartyField::Coins);
const auto frogCoins = savestate::partyField(savestate::PartyField::FrogCoins);
const auto cookies = savestate::partyField(savestate::PartyField::CookiesStored);
// The order matters: CharacterItemsHideTheMainWindowUntilTheEditorCloses pairs these by index with
// its own list of window names, so an item added or moved here needs the same change there.
const char* const characterItems[] = {"menucharactersmario", "MenuCharactersMallow", "MenuCharactersGeneo",
                                      "MenuCharactersBowser", "MenuCharactersToadStool"};

// Shared ground for the tests below: one state file on disk, its bytes in memory, and the two
// fakes each window is given by reference or value at start(). A test holds its window in a local
// variable, so the window is destroyed before the fixture's members are.
class Form1Test : public ::testing::Test {
protected:
    // Three different values, one of them negative, make a box wired to the wrong field or a lost
    // sign show up at once: 999, -3 and 42 cannot be mistaken for each other. No lastfile.cfg is
    // written here, so a test that does not call remember() begins as a first run.
    void SetUp() override
    {
        original = makeState(2);
        put(original, coins, 999);
        put(original, frogCoins, -3);
        put(original, cookies, 42);
        writeAll(state, original);
    }
    // Runs after the test body, when the windows held in its local variables are already gone; it
    // deals with windows still open at that point, such as an editor left behind by a failed
    // assertion.
    void TearDown() override { closeAllWindows(); }

    fs::path recordPath() const { return folder.file("lastfile.cfg"); }
    // Plants lastfile.cfg with exactly these bytes, line ending included, and so must come before
    // start(). The ASSERT leaves only this helper when it fails: the test goes on, with the
    // failure recorded. The file is flushed and closed when the QFile goes out of scope.
    void remember(const QByteArray& bytes) const
    {
        QFile file(QString::fromStdString(recordPath().string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray statePath() const { return QByteArray::fromStdString(state.string()); }

    // Gives the window the temporary folder for its lastfile.cfg, so the record of whoever runs
    // the tests is not touched. The close delay is zero because closing runs in timed steps that
    // would otherwise slow the tests. Only the Open Recent test passes a settings folder.
    std::unique_ptr<MainWindow> start(const QString& settings = {})
    {
        auto form = std::make_unique<MainWindow>(messages, prompt, QString::fromStdString(folder.path().string()),
                                            QString(), settings);
        form->setCloseStepDelay(0);
        form->show();
        return form;
    }

    // Must stay above state, whose initializer calls folder.file(): members are initialized in the
    // order they are declared.
    TempFolder folder;
    // The spaces and the comma are deliberate test data: the path has to survive lastfile.cfg, the
    // Load dialog and the backup name unchanged.
    fs::path state = folder.file("my save, slot 2.zst");
    // What SetUp wrote, kept as the yardstick for "nothing changed". A test that alters it has to
    // write it out again before comparing it with the file.
    Bytes original;
    FakeMessages messages;
    FakePrompt prompt;
};

// With no lastfile.cfg there is no current file, and the zeros in the boxes are placeholders, not
// values read from anywhere.
TEST_F(Form1Test, FirstRunShowsZerosAndTheGuardRefusesSaveAndCharacters)
{
    auto form = start();
    for (const char* name : {"Text1", "Text2", "Text4"})
        EXPECT_EQ(box(form.get(), name)->text(), "0") << name;
    EXPECT_FALSE(form->backupOption());

    click(form.get(), "Command2");
    for (const char* item : characterItems)
        trigger(form.get(), item);
    // Six refusals: one for Save and one for each of the five character items. An equal list also
    // shows that no other message slipped in between.
    EXPECT_EQ(messages.texts, QStringList(6, "Load a file first!"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(topLevel("mario"), nullptr);

    // About needs no file, so the guard does not apply to it, yet it hides the main window and
    // brings it back on closing just as the editors do.
    trigger(form.get(), "menufileAbout");
    EXPECT_FALSE(form->isVisible());
    QWidget* about = topLevel("about");
    ASSERT_NE(about, nullptr);
    about->close();
    EXPECT_TRUE(form->isVisible());
}

// Each pass replaces the record and starts a fresh window, and the values appear without a click
// on Load.
TEST_F(Form1Test, TheRememberedPathIsRestoredWhateverItsLineEnding)
{
    for (const QByteArray& ending : {QByteArray("\r\n"), QByteArray("\n"), QByteArray()}) {
        remember(statePath() + ending);
        auto form = start();
        EXPECT_EQ(form->currentPath().toStdString(), state.string());
        EXPECT_EQ(box(form.get(), "Text1")->text(), "999");
        EXPECT_EQ(box(form.get(), "Text2")->text(), "-3");
        EXPECT_EQ(box(form.get(), "Text4")->text(), "42");
    }
    // A line ending with nothing before it is an empty path, which counts as no file at all and
    // not as a file with an empty name.
    remember("\r\n");
    EXPECT_TRUE(start()->currentPath().isEmpty());
}

// A path restored at start counts as loaded, so Save works straight away. The first Save runs with
// the backup option off and the second with it on.
TEST_F(Form1Test, SaveWritesTheTypedTotalsWithoutLoadingFirst)
{
    remember(statePath() + "\r\n");
    auto form = start();
    retype(form.get(), "Text1", "1000");
    click(form.get(), "Command2");
    EXPECT_TRUE(messages.texts.isEmpty());
    const Bytes after = readAll(state);
    // changedPositions counts from 1 while the vector counts from 0, so position 132291 is
    // after[132290]. The total is stored low byte first: 999 is 0x03E7 and 1000 is 0x03E8, so only
    // the low byte differs and a single position is reported.
    EXPECT_EQ(changedPositions(original, after), (std::vector<std::int64_t>{132291})); // 0xE7 0x03 -> 0xE8 0x03
    EXPECT_EQ(after[132290], 0xE8);
    EXPECT_EQ(after[132291], 0x03);
    EXPECT_FALSE(fs::exists(savestate::backupPath(state)));

    trigger(form.get(), "menufilebackup");
    EXPECT_TRUE(form->backupOption());
    retype(form.get(), "Text4", "7");
    click(form.get(), "Command2");
    // The backup holds the file as it stood just before this second write, with Coins already at
    // 1000, and not the bytes the test began with.
    EXPECT_EQ(readAll(savestate::backupPath(state)), after);
    EXPECT_EQ(get(readAll(state), cookies), 7);
}

TEST_F(Form1Test, AFileThatAppearsAfterStartIsNeverOverwrittenWithTheZerosShown)
{
    // Remembered, but away at start (a removable disk, a synced folder): the boxes show 0.
    const Bytes saved = readAll(state);
    // The file has to be gone before start() and back only afterwards, so the window has a current
    // path but has not seen a single value from it.
    fs::remove(state);
    remember(statePath() + "\r\n");
    auto form = start();
    EXPECT_EQ(box(form.get(), "Text1")->text(), "0");
    writeAll(state, saved);

    click(form.get(), "Command2"); // nothing typed: nothing to write
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(readAll(state), saved);

    // Typed blind over a value never seen: the file's values are shown first.
    retype(form.get(), "Text2", "5");
    // The first Save is refused and turns into a reading: the message gives the value on disk, the
    // untouched Coins box changes from 0 to 999, and the typed 5 stays. Now that the user has seen
    // what would be replaced, the same click writes.
    click(form.get(), "Command2");
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("Frog Coins is now -3")) << messages.texts[0].toStdString();
    EXPECT_EQ(readAll(state), saved);
    EXPECT_EQ(box(form.get(), "Text1")->text(), "999");
    EXPECT_EQ(box(form.get(), "Text2")->text(), "5");
    messages.texts.clear();
    click(form.get(), "Command2");
    EXPECT_TRUE(messages.texts.isEmpty());
    // Both bytes of Frog Coins change: -3 is stored as FD FF and 5 as 05 00. Nothing else does, so
    // the zeros first shown for Coins and Cookies did not reach the file.
    EXPECT_EQ(changedPositions(saved, readAll(state)), (std::vector<std::int64_t>{132295, 132296}));
}

// Save writes the boxes the user changed, not the three values it displays. Here the Cookies box
// still says 42 while the file already holds 43, and 43 has to survive.
TEST_F(Form1Test, SaveKeepsWhatAnotherProgramWroteMeanwhile)
{
    remember(statePath() + "\r\n");
    auto form = start();
    Bytes now = readAll(state);
    put(now, cookies, 43); // the emulator saved
    writeAll(state, now);
    retype(form.get(), "Text1", "1000");
    click(form.get(), "Command2");
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(get(readAll(state), cookies), 43);
    EXPECT_EQ(get(readAll(state), coins), 1000);

    // Back in the program, the untouched box shows what the file holds now.
    put(now, cookies, 44);
    // The local copy dates from before the Save and still has 999 for Coins; without this line,
    // writing it out would undo the 1000 just saved.
    put(now, coins, 1000);
    writeAll(state, now);
    form->setReturnGrace(0);
    // Emitted by hand, so the test does not depend on a window manager moving the focus. Passing
    // through Inactive makes the last signal a real return to the program, whatever state the
    // window took itself to be in before.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(box(form.get(), "Text4")->text(), "44");
}

// A write in one window shows in the others from its answer, without reading the file again:
// the main window, hidden behind Mario's, catches up where the user has not typed and keeps
// what was typed.
TEST_F(Form1Test, AWriteInOneWindowShowsInTheOthers)
{
    remember(statePath() + "\r\n");
    auto form = start();
    // Typed in the main window but not saved, so this 12 exists nowhere but in the box; the file
    // still says -3.
    retype(form.get(), "Text2", "12");
    trigger(form.get(), "menucharactersmario");
    QWidget* mario = topLevel("mario");
    ASSERT_NE(mario, nullptr);
    Bytes now = readAll(state);
    put(now, cookies, 43); // the emulator saved
    writeAll(state, now);
    retype(mario, "Text5", "7"); // the party's FP
    click(mario, "Command1");
    EXPECT_EQ(messages.texts, QStringList{"Cheated!"});
    // With the file gone, the 43 expected below can only come from what Mario's write handed on.
    // The main window itself had last read 42.
    fs::remove(state); // nothing reads it from here on
    mario->close();
    EXPECT_EQ(box(form.get(), "Text4")->text(), "43");
    EXPECT_EQ(box(form.get(), "Text2")->text(), "12");
    EXPECT_EQ(box(form.get(), "Text1")->text(), "999");
}

// Letters beyond ASCII reach the system and come back in every message as they are.
TEST_F(Form1Test, AFolderNamedInAnyLettersIsNamedAsItIs)
{
    // Accented letters stand in both the folder and the file name, so a wrong conversion in either
    // part would spoil the comparisons with the box, the tool tip and the messages.
    const fs::path saves = folder.path() / "Sauvegardes été";
    fs::create_directory(saves);
    const fs::path slot = saves / "partie été.zst";
    writeAll(slot, original);
    const QString slotText = QString::fromUtf8(slot.string());
    remember(QByteArray::fromStdString(slot.string()) + "\r\n");
    auto form = start();
    EXPECT_EQ(box(form.get(), "Text3")->text(), slotText);
    EXPECT_EQ(box(form.get(), "Text1")->text(), "999");
    EXPECT_EQ(form->findChild<QPushButton*>("Command2")->toolTip(), slotText);

    // A write refused by the file names it.
    Bytes cut = original;
    // One byte short is enough for a refusal, even though the typed Coins, near byte 132290, still
    // lie well inside the file. Save checks for the full length it may need before it writes
    // anything.
    cut.resize(282125 - 1);
    writeAll(slot, cut);
    retype(form.get(), "Text1", "5");
    click(form.get(), "Command2");
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("The file \"" + slotText + "\" is too short")) << messages.texts[0].toStdString();

    // Load names a file that is not a state.
    const fs::path notes = saves / "notes été.txt";
    writeAll(notes, Bytes{'h', 'i'});
    prompt.answer = QString::fromUtf8(notes.string());
    messages.texts.clear();
    click(form.get(), "Command1");
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("The file \"" + QString::fromUtf8(notes.string()) + "\" is not a save state"))
        << messages.texts[0].toStdString();
    // The tool tip moves on to the file that was refused and carries further text after the path,
    // hence the line break in the comparison.
    EXPECT_TRUE(form->findChild<QPushButton*>("Command2")->toolTip().startsWith(QString::fromUtf8(notes.string()) + "\n"));
}

TEST_F(Form1Test, ABadTotalIsNamedAndNothingIsWritten)
{
    remember(statePath() + "\r\n");
    auto form = start();
    // Backup is switched on so that the last check means something: a bad total has to be caught
    // before the backup is made, not just before the write.
    trigger(form.get(), "menufilebackup");
    const std::pair<const char*, const char*> boxes[] = {
        {"Text1", "Coins"}, {"Text2", "Frog Coins"}, {"Text4", "Cookies Stored (Yoshi's Island)"}};
    for (const auto& [name, label] : boxes) {
        const auto field = QString(name) == "Text4" ? cookies : (QString(name) == "Text1" ? coins : frogCoins);
        // The unacceptable texts are derived from the field's own limits, so each box is tried
        // against the range that applies to it.
        const QStringList bad = badTexts(field.minimum(), field.maximum());
        const QString good = box(form.get(), name)->text();
        for (const QString& text : bad) {
            messages.texts.clear();
            box(form.get(), name)->setText(text);
            click(form.get(), "Command2");
            ASSERT_EQ(messages.texts.size(), 1) << name << " " << text.toStdString();
            EXPECT_TRUE(messages.texts[0].startsWith(QString::fromUtf8(label) + ": ")) << messages.texts[0].toStdString();
        }
        // Puts the valid text back before the next box is tried. Otherwise the bad text left here
        // could be the one reported, and the label check for the next box would fail.
        box(form.get(), name)->setText(good);
    }
    EXPECT_EQ(readAll(state), original);
    EXPECT_FALSE(fs::exists(savestate::backupPath(state)));
}

// Picking a file makes it current; cancelling keeps the current one but still reads it again, so
// Cancel doubles as a refresh.
TEST_F(Form1Test, LoadPicksAFileAndCancelReReadsTheCurrentOne)
{
    auto form = start();
    prompt.answer = QString::fromStdString(state.string());
    click(form.get(), "Command1");
    EXPECT_EQ(box(form.get(), "Text3")->text().toStdString(), state.string());
    EXPECT_EQ(box(form.get(), "Text1")->text(), "999");
    ASSERT_EQ(prompt.requests.size(), 1u);
    // The first filter gathers the patterns of those below it and adds *.slot1 to *.slot4 and the
    // bare name State, which have no filter of their own. It is the one selected at the start, so
    // a pattern put only in a later line would stay out of sight until the user switched filters.
    EXPECT_EQ(prompt.requests[0].nameFilters.join("\n").toStdString(),
              "Save states (*.zs* *.00? *.frz *.s96 *.state *.state? *.state.auto *.bsz *.bst *.mss *.bs1 *.bs2 *.bs3 "
              "*.bs4 *.bs5 *.bs6 *.bs7 *.bs8 *.bs9 *.mc0 *.mc1 *.mc2 *.mc3 *.mc4 *.mc5 *.mc6 *.mc7 *.mc8 *.mc9 *.st0 "
              "*.st1 *.st2 *.st3 *.st4 *.st5 *.st6 *.st7 *.st8 *.st9 *.slot1 *.slot2 *.slot3 *.slot4 State)\n"
              "ZSNes SaveState Files (*.zst) (*.zs*)\n"
              "All Files (*.*) (*)\n"
              "Snes9x States (*.000-*.009, *.frz, *.s96) (*.00? *.frz *.s96)\n"
              "RetroArch States (*.state, *.state1-*.state9) (*.state *.state? *.state.auto)\n"
              "bsnes States (*.bsz, *.bst) (*.bsz *.bst)\n"
              "Mesen States (*.mss) (*.mss)\n"
              "ares States (*.bs1-*.bs9) (*.bs1 *.bs2 *.bs3 *.bs4 *.bs5 *.bs6 *.bs7 *.bs8 *.bs9)\n"
              "Mednafen States (*.mc0-*.mc9) (*.mc0 *.mc1 *.mc2 *.mc3 *.mc4 *.mc5 *.mc6 *.mc7 *.mc8 *.mc9)\n"
              "MinUI States (*.st0-*.st9) (*.st0 *.st1 *.st2 *.st3 *.st4 *.st5 *.st6 *.st7 *.st8 *.st9)");
    EXPECT_EQ(prompt.requests[0].selectedFilter, prompt.requests[0].nameFilters.first());

    // Changes the file behind the window's back, so the 5 expected below proves that it was read
    // again and that the box did not merely keep its old text.
    put(original, coins, 5);
    writeAll(state, original);
    // An empty answer is how the fake plays a user who presses Cancel.
    prompt.answer.reset();
    click(form.get(), "Command1");
    EXPECT_EQ(box(form.get(), "Text3")->text().toStdString(), state.string());
    EXPECT_EQ(box(form.get(), "Text1")->text(), "5");
    EXPECT_EQ(prompt.requests[1].fileName.toStdString(), state.string());
}

// A player of any emulator sees their states as the Load dialog opens: the real dialog, set up
// as Load asks, lists a state under each name the emulators give them, and nothing else.
TEST_F(Form1Test, TheLoadDialogListsEveryEmulatorsStatesAtFirstSight)
{
    auto form = start();
    // This click serves only to capture the request Load makes; the real dialog is then set up
    // from a copy of it.
    click(form.get(), "Command1");
    ASSERT_EQ(prompt.requests.size(), 1u);
    // A folder of its own, because the fixture's folder already holds a .zst file that would turn
    // up in the listing.
    TempFolder states;
    // Ranges are tried at both ends, such as .000 and .009 or .bs1 and .bs9. Game.state.auto needs
    // its own pattern, since *.state? allows just one character after "state".
    const QStringList named{"Game.zst", "Game.zs1", "Game.000", "Game.009", "Game.frz", "Game.000.frz",
                            "Game.state", "Game.state1", "Game.state9", "Game.state.auto", "Game_1.mss",
                            "Game.bsz", "Slot 1.bst", "Game.bs1", "Game.bs9", "Game.05.s96", "Game.slot1",
                            "Game.slot4", "State", "Game.mc0", "Game.0123abcd.mc9", "Game.sfc.st0",
                            "Game.sfc.st9"};
    // Near misses: Game.slot1.metadata contains .slot1, but a pattern has to match the whole name,
    // so *.slot1 must not let it through.
    const QStringList others{"Game.sfc", "Game.srm", "Game.slot1.metadata", "Info.plist"};
    for (const QString& name : named + others)
        writeAll(states.file(name.toStdString().c_str()), Bytes{1});
    toolkit::OpenRequest request = prompt.requests[0];
    request.folder = QString::fromStdString(states.path().string());
    request.fileName.clear();

    QFileDialog dialog;
    toolkit::QtFilePrompt::configure(dialog, request);
    // The folder is read in the background; the dialog lists what its filter passes (a file it
    // would grey out instead counts as not listed).
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    // listView is the name Qt's own dialog gives its file list. A native dialog of the platform
    // has no such child, so the test stops here instead of reading through a null pointer.
    ASSERT_NE(list, nullptr);
    const auto listing = [&] {
        QStringList listed;
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
            const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
            if (index.flags() & Qt::ItemIsEnabled)
                listed << index.data().toString();
        }
        listed.sort();
        return listed;
    };
    (void)QTest::qWaitFor([&] { return listing().size() >= named.size(); }, 10000);
    // Taken whether or not the wait succeeded. After a timeout the comparison still runs and its
    // message shows which names did not appear.
    const QStringList listed = listing();
    QStringList expected = named;
    expected.sort();
    EXPECT_EQ(listed, expected);
}

TEST_F(Form1Test, CharacterItemsHideTheMainWindowUntilTheEditorCloses)
{
    remember(statePath() + "\r\n");
    auto form = start();
    retype(form.get(), "Text1", "123"); // typed, not saved
    const char* windows[] = {"mario", "mallow", "geneo", "bowser", "toadstool"};
    // The same index picks the menu item and the window it should open. The main window is checked
    // as hidden while the editor is up and as visible once it has closed.
    for (std::size_t i = 0; i < std::size(windows); ++i) {
        trigger(form.get(), characterItems[i]);
        EXPECT_FALSE(form->isVisible());
        QWidget* editor = topLevel(windows[i]);
        ASSERT_NE(editor, nullptr) << windows[i];
        EXPECT_TRUE(editor->isVisible());
        editor->close();
        // A deletion asked for through deleteLater() waits for the event loop, which this test
        // does not return to. Delivering it here lets the check below tell a destroyed editor from
        // one that is merely hidden.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(topLevel(windows[i]), nullptr);
    }
    EXPECT_EQ(box(form.get(), "Text1")->text(), "123");
    EXPECT_TRUE(messages.texts.isEmpty());
}

// Sets an environment variable for one test, and puts back what was there.
class ScopedEnvironment {
public:
    // A null value removes the variable, while an empty but non-null one sets it to nothing. The
    // old value is read in the initializer list, before the body changes it.
    ScopedEnvironment(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Nested guards on one variable unwind in reverse order: in the Load dialog test the inner
    // XDG_CONFIG_HOME guard puts back "unset", and the outer one then puts back what the test run
    // started with.
    ~ScopedEnvironment()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name has to outlive the guard; the string literals passed
    // here do.
    const char* name_;
    // Needed beside old_, because qgetenv gives an empty array both for a variable that is unset
    // and for one set to nothing.
    bool had_;
    QByteArray old_;
};

TEST_F(Form1Test, WithoutAFileTheLoadDialogOpensWhereTheEmulatorsKeepTheirStates)
{
    const fs::path home = folder.path() / "home";
    const QByteArray homeBytes = QByteArray::fromStdString(home.string());
    ScopedEnvironment scratchHome("HOME", homeBytes);
    // Unset, so that the default of ~/.config under the scratch home applies whatever the
    // environment of the test run says.
    ScopedEnvironment noConfig("XDG_CONFIG_HOME", QByteArray());
    fs::create_directories(home / ".config/Mesen2/SaveStates");
    fs::create_directories(home / ".zsnes");
    fs::create_directories(home / ".snes9x"); // no savestate folder inside: not listed

    auto form = start();
    ASSERT_TRUE(form->currentPath().isEmpty());
    click(form.get(), "Command1");
    ASSERT_EQ(prompt.requests.size(), 1u);
    // The dialog opens in the first folder of the shortcut list. Only folders that exist are
    // offered, which is why .snes9x without its savestate folder is absent.
    EXPECT_EQ(prompt.requests[0].folder.toStdString(), (home / ".config/Mesen2/SaveStates").string());
    EXPECT_EQ(prompt.requests[0].shortcuts,
              (QList<toolkit::Shortcut>{{"Mesen 2", homeBytes + "/.config/Mesen2/SaveStates"},
                                        {"ZSNES", homeBytes + "/.zsnes"}}));

    // RetroArch's folder follows XDG_CONFIG_HOME and comes first; the Flatpak's is its own.
    const fs::path config = folder.path() / "elsewhere config";
    ScopedEnvironment xdg("XDG_CONFIG_HOME", QByteArray::fromStdString(config.string()));
    fs::create_directories(config / "retroarch/states");
    fs::create_directories(home / ".var/app/org.libretro.RetroArch/config/retroarch/states");
    fs::create_directories(home / ".snes9x/savestate");
    // Mesen 2 follows XDG_CONFIG_HOME too: its folder in ~/.config is no longer its own.
    fs::create_directories(config / "Mesen2/SaveStates");
    // The same window as before, with the environment changed since it was built: the folders are
    // looked up anew at each Load and not once at start.
    click(form.get(), "Command1");
    ASSERT_EQ(prompt.requests.size(), 2u);
    EXPECT_EQ(prompt.requests[1].folder.toStdString(), (config / "retroarch/states").string());
    QStringList labels;
    for (const toolkit::Shortcut& shortcut : prompt.requests[1].shortcuts)
        labels << shortcut.label;
    EXPECT_EQ(labels, (QStringList{"RetroArch", "RetroArch (Flatpak)", "Mesen 2", "Snes9x", "ZSNES"}));
    // The Mesen 2 folder under ~/.config still exists at this point, so the label alone would not
    // show which of the two was taken.
    EXPECT_EQ(prompt.requests[1].shortcuts[2].folder.toStdString(), (config / "Mesen2/SaveStates").string());

    // With a current file, its folder wins.
    prompt.answer = QString::fromStdString(state.string());
    // Two clicks are needed. The request of the first is made before there is a current file, and
    // its answer supplies one; only the second request can open in that file's folder.
    click(form.get(), "Command1");
    click(form.get(), "Command1");
    EXPECT_EQ(prompt.requests.back().folder.toStdString(), folder.path().string());
}

// Inventory is not among characterItems, so its guard and its hiding of the main window are
// checked here, first without a file and then with one.
TEST_F(Form1Test, InventoryIsGuardedAndHidesTheMainWindowUntilItCloses)
{
    auto form = start();
    trigger(form.get(), "MenuCharactersInventory");
    EXPECT_EQ(messages.texts, QStringList{"Load a file first!"});
    EXPECT_EQ(topLevel("inventory"), nullptr);

    prompt.answer = QString::fromStdString(state.string());
    click(form.get(), "Command1");
    trigger(form.get(), "MenuCharactersInventory");
    QWidget* inventory = topLevel("inventory");
    ASSERT_NE(inventory, nullptr);
    EXPECT_FALSE(form->isVisible());
    inventory->close();
    EXPECT_TRUE(form->isVisible());
}

TEST_F(Form1Test, MenusCarryTheirAccessKeysInOrder)
{
    auto form = start();
    QStringList titles;
    for (QAction* menu : form->menuBar()->actions())
        titles << menu->text();
    // An ampersand marks the letter after it as the access key, so "M&allow" answers to A while
    // Mario has M. Empty texts in the lists below are separators.
    EXPECT_EQ(titles, QStringList({"&File", "&Characters"}));
    QStringList items;
    for (QAction* item : form->findChild<QMenu*>("menufilecharacters")->actions())
        items << item->text();
    EXPECT_EQ(items, QStringList({"&Mario", "M&allow", "&Geneo", "&Bowser", "&ToadStool", "", "&Inventory"}));
    items.clear();
    for (QAction* item : form->findChild<QMenu*>("menufile")->actions())
        items << item->text();
    EXPECT_EQ(items, QStringList({"&About", "&Backup", "", "Open &Recent", "Choose &State...", "Show &Picture...",
                                  "&Restore Backup", "", "E&xit"}));
    EXPECT_TRUE(form->findChild<QAction*>("menufilebackup")->isCheckable());
}

// Notes what lastfile.cfg holds when the window first changes size.
class RecordAtFirstStep : public QObject {
public:
    explicit RecordAtFirstStep(QString path) : path_(std::move(path)) {}
    // Returns false so that the event still reaches the window; the filter only looks on. Later
    // resizes are ignored because the question is what was on disk at the first step.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && !seen) {
            seen = true;
            QFile file(path_);
            // Opening for reading succeeds only if the record is there already; its contents are
            // not looked at here but compared by the test once the window has closed.
            recordExisted = file.open(QIODevice::ReadOnly);
        }
        return false;
    }
    bool seen = false;
    bool recordExisted = false;

private:
    QString path_;
};

// Both ways of closing shrink the window step by step and leave the same record. They differ in
// when it is written: the close box does so before the first step, Exit only after it.
TEST_F(Form1Test, TheCloseBoxWritesTheRecordBeforeShrinkingAndExitAfter)
{
    struct Case {
        const char* how;
        bool recordBeforeFirstStep;
    };
    for (const Case c : {Case{"close box", true}, Case{"exit", false}}) {
        // The record left by the first round would otherwise make the second look as if it had
        // been written early.
        fs::remove(recordPath());
        auto form = start();
        prompt.answer = QString::fromStdString(state.string());
        click(form.get(), "Command1");
        int closedSignals = 0;
        QObject::connect(form.get(), &MainWindow::closed, form.get(), [&] { ++closedSignals; });
        RecordAtFirstStep watcher(QString::fromStdString(recordPath().string()));
        // Installed after the window has been shown and the file loaded, so that the watcher is
        // there for the closing steps and not for the start.
        form->installEventFilter(&watcher);

        if (QString(c.how) == "exit")
            trigger(form.get(), "menufileexit");
        else
            form->close();
        // The steps run from a timer: the close is done once the window says so.
        ASSERT_TRUE(QTest::qWaitFor([&] { return closedSignals > 0; }, 10000)) << c.how;

        EXPECT_TRUE(watcher.seen) << c.how;
        EXPECT_EQ(watcher.recordExisted, c.recordBeforeFirstStep) << c.how;
        EXPECT_FALSE(form->isVisible()) << c.how;
        // Exactly one signal: closing takes several timed steps, and the end must not be announced
        // at more than one of them.
        EXPECT_EQ(closedSignals, 1) << c.how;
        const std::string line = state.string() + "\r\n";
        EXPECT_EQ(readAll(recordPath()), Bytes(line.begin(), line.end())) << c.how;
        form->removeEventFilter(&watcher);
    }
    // The next start reopens the same file.
    EXPECT_EQ(start()->currentPath().toStdString(), state.string());
}

TEST_F(Form1Test, ClosingWithoutAFileRecordsAnEmptyLine)
{
    auto form = start();
    form->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 10000));
    // Carriage return and line feed with no path, the same content that
    // TheRememberedPathIsRestoredWhateverItsLineEnding reads back as no current file.
    EXPECT_EQ(readAll(recordPath()), (Bytes{0x0D, 0x0A}));
}

// Gives each entry as text, a bar and the tool tip, for example "slot && 0.zst|" followed by the
// folder. Actions whose data holds no path are not files and are skipped.
QStringList recentNames(MainWindow& form)
{
    QStringList names;
    for (QAction* item : form.findChild<QMenu*>("menufilerecent")->actions()) {
        if (!item->data().toString().isEmpty())
            names << item->text() + "|" + item->toolTip();
    }
    return names;
}

// Looks for the full path in the action's data, because the visible text has doubled ampersands
// and no folder. It returns right after the trigger, since choosing a file reorders the list; a
// path that is not listed fails the test instead of passing unnoticed.
void chooseRecent(MainWindow& form, const QString& path)
{
    for (QAction* item : form.findChild<QMenu*>("menufilerecent")->actions()) {
        if (item->data().toString() == path) {
            item->trigger();
            return;
        }
    }
    ADD_FAILURE() << "no recent item for " << path.toStdString();
}

TEST_F(Form1Test, OpenRecentListsTheLastEightFilesNewestFirstAndKeepsThem)
{
    const QString settings = QString::fromStdString((folder.path() / "config" / "velkarn").string());
    const QString folderPath = QString::fromStdString(folder.path().string());
    std::vector<QString> files;
    for (int i = 0; i < 10; ++i) {
        // The ampersand in the name has to appear doubled in the menu, where a single one would be
        // taken as an access key mark. Coins of 100 + i let a box tell which file was loaded.
        const fs::path file = folder.file(("slot & " + std::to_string(i) + ".zst").c_str());
        Bytes bytes = makeState(40 + static_cast<std::uint32_t>(i));
        put(bytes, coins, 100 + i);
        writeAll(file, bytes);
        files.push_back(QString::fromStdString(file.string()));
    }
    {
        auto form = start(settings);
        EXPECT_TRUE(recentNames(*form).isEmpty()); // the remembered file is not "made current"
        // File 0 is loaded twice but listed once: the second loading moves it back to the front,
        // ahead of file 1.
        for (int i : {0, 1, 0}) {
            prompt.answer = files[static_cast<std::size_t>(i)];
            click(form.get(), "Command1");
        }
        EXPECT_EQ(recentNames(*form), (QStringList{"slot && 0.zst|" + folderPath, "slot && 1.zst|" + folderPath}));
        // Loading 2 to 9 on top of 0 and 1 makes ten files for eight places. The two oldest, 0 and
        // 1, drop out, leaving 9 first and 2 last.
        for (int i = 2; i < 10; ++i) {
            prompt.answer = files[static_cast<std::size_t>(i)];
            click(form.get(), "Command1");
        }
        EXPECT_EQ(recentNames(*form).size(), 8);
        EXPECT_TRUE(recentNames(*form).first().startsWith("slot && 9.zst|"));
        EXPECT_TRUE(recentNames(*form).last().startsWith("slot && 2.zst|"));
    }
    // Kept for the next start, in the configuration folder given.
    EXPECT_TRUE(fs::exists(folder.path() / "config" / "velkarn" / "recent.conf"));
    // The first window was destroyed at the end of its block without a call to close(), so the
    // list must be kept without relying on the closing steps.
    auto form = start(settings);
    EXPECT_EQ(recentNames(*form).size(), 8);

    // Choosing one makes it current, as Load would, and puts it first.
    chooseRecent(*form, files[4]);
    EXPECT_EQ(form->currentPath(), files[4]);
    EXPECT_EQ(box(form.get(), "Text1")->text(), "104");
    EXPECT_TRUE(recentNames(*form).first().startsWith("slot && 4.zst|"));

    // A file that has gone is reported and leaves the list.
    fs::remove(files[5].toStdString());
    chooseRecent(*form, files[5]);
    EXPECT_EQ(messages.texts.last().toStdString(), "The file \"" + files[5].toStdString() + "\" does not exist.");
    // The failed choice leaves file 4 current, and only the entry that has gone is removed, taking
    // the list from eight to seven.
    EXPECT_EQ(form->currentPath(), files[4]);
    EXPECT_EQ(recentNames(*form).size(), 7);

    form->findChild<QAction*>("menufilerecentclear")->trigger();
    EXPECT_TRUE(recentNames(*form).isEmpty());
    EXPECT_FALSE(form->findChild<QAction*>("menufilerecentclear")->isEnabled());
}

// Restoring exchanges the two files instead of copying one over the other, so a second restore
// undoes the first and neither version is lost.
TEST_F(Form1Test, RestoreBackupAsksThenSwapsTheFileAndItsBackup)
{
    Bytes older = makeState(50);
    put(older, coins, 5);
    // The backup is planted by hand, with 5 Coins against 999 in the file, so the box alone shows
    // which version is in place.
    writeAll(savestate::backupPath(state), older);
    auto form = start();
    prompt.answer = QString::fromStdString(state.string());
    click(form.get(), "Command1");
    QAction* restore = form->findChild<QAction*>("menufilerestore");
    EXPECT_TRUE(restore->isEnabled());

    // No, the default, changes nothing.
    restore->trigger();
    ASSERT_EQ(messages.questions.size(), 1);
    // The expected time is read from the backup's own modification date, formatted to the minute
    // as in the question.
    const QString time = QFileInfo(QString::fromStdString(savestate::backupPath(state).string()))
                             .lastModified()
                             .toString("yyyy-MM-dd HH:mm");
    EXPECT_EQ(messages.questions[0], "Put back the copy made at " + time + "? The current file becomes the backup.");
    EXPECT_EQ(readAll(state), original);

    // Stays in force from here on, so the restores below are confirmed without setting it again.
    messages.answer = true;
    restore->trigger();
    EXPECT_EQ(readAll(state), older);
    EXPECT_EQ(readAll(savestate::backupPath(state)), original);
    EXPECT_EQ(box(form.get(), "Text1")->text(), "5");
    restore->trigger(); // and back
    EXPECT_EQ(readAll(state), original);
    EXPECT_EQ(readAll(savestate::backupPath(state)), older);
    EXPECT_EQ(box(form.get(), "Text1")->text(), "999");
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();

    // A file that changed since it was shown is not swapped; the boxes catch up.
    Bytes changed = original;
    put(changed, coins, 321);
    writeAll(state, changed);
    // The window last showed 999, but the file now holds 321. Swapping would turn a version the
    // user has not seen into the backup, so both files stay as they are and the box moves to 321.
    restore->trigger();
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("changed on disk since Velkarn last showed it")) << messages.texts[0].toStdString();
    EXPECT_EQ(readAll(state), changed);
    EXPECT_EQ(readAll(savestate::backupPath(state)), older);
    EXPECT_EQ(box(form.get(), "Text1")->text(), "321");

    // Without a backup there is nothing to restore.
    fs::remove(savestate::backupPath(state));
    // Sends by hand the signal Qt emits just before a menu opens. The item's state is brought up
    // to date at that moment, so without it the removed backup could go unnoticed.
    form->findChild<QMenu*>("menufile")->aboutToShow();
    EXPECT_FALSE(restore->isEnabled());
}

} // namespace
