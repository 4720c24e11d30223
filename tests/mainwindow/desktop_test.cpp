// What a desktop user expects around the tabled windows: a file named on the command line
// or dropped from a file manager, the current file in tooltips, keys, screen readers.
#include "editors/characters.h"
#include "editors/characterwindow.h"
#include "savestate/session.h"
#include "mainwindow/mainwindow.h"
#include "presentation/aboutwindow.h"
#include "support/fakes.h"
#include "support/statefile.h"
#include "support/windows.h"

#include <QAccessible>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace velkarn;
using namespace velkarn::testing;
using mainwindow::MainWindow;
namespace fs = std::filesystem;

// Drives real windows with synthetic key, drag and drop events, then judges them by their boxes,
// tooltips, messages and the bytes left on disk. Each test begins with two states that differ in
// their coins, so the number in a box tells which file was loaded. The main window finds the first
// through lastfile.cfg, which has to be written before the window is built; the second arrives by
// command line or drop. Messages go to a fake that the tests read back.
const auto coins = savestate::partyField(savestate::PartyField::Coins);

class DesktopTest : public ::testing::Test {
protected:
    // The coins act as labels: 111 on screen means the remembered file was read, 222 the named
    // one.
    void SetUp() override
    {
        Bytes a = makeState(41);
        put(a, coins, 111);
        writeAll(remembered, a);
        Bytes b = makeState(42);
        put(b, coins, 222);
        writeAll(named, b);
        // The QFile is closed when SetUp returns, so the line is on disk before a test starts a
        // window.
        QFile record(QString::fromStdString(folder.file("lastfile.cfg").string()));
        ASSERT_TRUE(record.open(QIODevice::WriteOnly));
        record.write(QByteArray::fromStdString(remembered.string()) + "\r\n");
    }
    // Runs before the fixture's members are destroyed, so windows still open go before the fakes
    // they were given.
    void TearDown() override { closeAllWindows(); }

    // An empty file stands for no command-line argument; the folder passed along is the one
    // holding lastfile.cfg.
    std::unique_ptr<MainWindow> start(const QString& file = {})
    {
        auto form = std::make_unique<MainWindow>(messages, prompt, QString::fromStdString(folder.path().string()), file);
        form->setCloseStepDelay(0);
        form->show();
        return form;
    }

    // Must stay first: the two paths below are initialised from it, and members are initialised in
    // the order they are declared.
    TempFolder folder;
    fs::path remembered = folder.file("remembered.zst");
    fs::path named = folder.file("named slot.zst");
    FakeMessages messages;
    FakePrompt prompt;
};

TEST_F(DesktopTest, AFileOnTheCommandLineIsTheCurrentFileEvenWhenItCannotBeRead)
{
    struct Case {
        const char* name;
        QString file;
        QString current;
        const char* coinsShown;
        const char* says; // empty: no message
    };
    const QString missing = QString::fromStdString(folder.file("gone.zst").string());
    // The case without an argument runs first, while lastfile.cfg still holds exactly what SetUp
    // wrote. The missing file must show 0, not 111: a failed read does not fall back to the
    // remembered file.
    const Case cases[] = {
        {"no argument", {}, QString::fromStdString(remembered.string()), "111", ""},
        {"a file", QString::fromStdString(named.string()), QString::fromStdString(named.string()), "222", ""},
        {"a missing file", missing, missing, "0", "does not exist"},
    };
    for (const Case& c : cases) {
        // Each pass builds a new window, so clearing here makes the count below cover one start
        // only.
        messages.texts.clear();
        auto form = start(c.file);
        EXPECT_EQ(form->currentPath(), c.current) << c.name;
        EXPECT_EQ(box(form.get(), "Text1")->text(), c.coinsShown) << c.name;
        if (QString(c.says).isEmpty()) {
            EXPECT_TRUE(messages.texts.isEmpty()) << c.name;
        } else {
            // Stops the test on an empty list, which the next line would otherwise index.
            ASSERT_EQ(messages.texts.size(), 1) << c.name;
            EXPECT_TRUE(messages.texts[0].contains(c.says)) << messages.texts[0].toStdString();
        }
    }
    // Save goes to the named file, never to the remembered one.
    const Bytes rememberedBefore = readAll(remembered);
    auto form = start(missing);
    retype(form.get(), "Text1", "5");
    click(form.get(), "Command2");
    EXPECT_EQ(readAll(remembered), rememberedBefore);
}

TEST_F(DesktopTest, ADroppedFileBecomesCurrentAndTheTooltipsSayWhichFileIsEdited)
{
    auto form = start();
    const QString first = QString::fromStdString(remembered.string());
    EXPECT_EQ(form->findChild<QPushButton*>("Command2")->toolTip(), first);
    EXPECT_EQ(box(form.get(), "Text4")->toolTip(), first);
    EXPECT_EQ(form->accessibleDescription(), "Editing " + first);

    // The events keep only a pointer to this object, so it has to outlive every event built on it.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(named.string()))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent returns after the window has handled the event, so the results can be checked at
    // once, without running the event loop.
    QApplication::sendEvent(form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    EXPECT_EQ(form->currentPath().toStdString(), named.string());
    EXPECT_EQ(box(form.get(), "Text1")->text(), "222");
    EXPECT_EQ(form->findChild<QPushButton*>("Command1")->toolTip().toStdString(), named.string());

    // A file that has gone says why in the tooltip.
    fs::remove(named);
    // The dropped path is already the current one, so the changed tooltip shows that dropping it
    // again reads the disk again.
    QDragEnterEvent enterAgain(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enterAgain);
    QDropEvent again(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &again);
    const QString tip = box(form.get(), "Text1")->toolTip();
    // The line break matters: a readable file's tooltip is the bare path, while here the reason
    // follows on a second line.
    EXPECT_TRUE(tip.startsWith(QString::fromStdString(named.string()) + "\n")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("does not exist")) << tip.toStdString();
}

// An OpenEmu bundle dropped on the window is edited through its State: the path box and Open
// Recent name the State inside it.
TEST_F(DesktopTest, ADroppedOpenEmuBundleIsEditedThroughItsState)
{
    auto form = start();
    const fs::path bundle = named.parent_path() / "Game.oesavestate";
    fs::create_directory(bundle);
    // The bundle is a folder, and its State is a copy of the named file, so 222 in the box proves
    // the inner file was read.
    fs::copy_file(named, bundle / "State");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(bundle.string()))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    EXPECT_EQ(form->currentPath().toStdString(), (bundle / "State").string());
    EXPECT_EQ(box(form.get(), "Text1")->text(), "222");
}

// One file is edited at a time: a drop of several is turned away whole, not cut to its first.
TEST_F(DesktopTest, ADropOfSeveralFilesIsRefusedAndTheCurrentFileStays)
{
    auto form = start();
    const std::string before = form->currentPath().toStdString();
    QMimeData data;
    // The named file comes first on purpose: a window that took just the first URL would show 222
    // and change its path, failing the checks below.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(named.string())),
                  QUrl::fromLocalFile(QString::fromStdString(remembered.string()))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Cleared by hand so that the check after sending can fail only if the window itself accepts
    // the drag.
    enter.setAccepted(false);
    QApplication::sendEvent(form.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(form.get(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(form->currentPath().toStdString(), before);
    EXPECT_EQ(box(form.get(), "Text1")->text(), "111");
    // The refusal is silent: no message is shown.
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
}

TEST_F(DesktopTest, EnterSavesAndABadBoxGetsTheFocusBack)
{
    auto form = start();
    form->activateWindow();
    // A widget reports focus only in the active window, so the focus check at the end depends on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QLineEdit* frogCoins = box(form.get(), "Text2");
    retype(form.get(), "Text1", "777");
    QTest::keyClick(box(form.get(), "Text1"), Qt::Key_Return);
    EXPECT_EQ(get(readAll(remembered), coins), 777);

    retype(form.get(), "Text2", "abc");
    // Moves the focus off the bad box, so finding it there later means the failed save put it
    // back.
    box(form.get(), "Text1")->setFocus();
    // Key_Enter is the keypad's key and Key_Return the main one; the test uses one of each.
    QTest::keyClick(box(form.get(), "Text1"), Qt::Key_Enter);
    // The list was not cleared since the start, so a count of one also shows that the first save,
    // of 777, said nothing.
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].startsWith("Frog Coins: "));
    EXPECT_TRUE(frogCoins->hasFocus());
    // The whole refused text is selected, so typing replaces it.
    EXPECT_EQ(frogCoins->selectedText(), "abc");
}

TEST_F(DesktopTest, CharacterWindowKeysAndScreenReaderRoles)
{
    // Never shown by the test itself, so its being visible later proves that closing the character
    // window showed it.
    QWidget returnTo;
    auto* mario = new editors::CharacterWindow(editors::characters[0], std::make_shared<savestate::EditSession>(remembered), messages, &returnTo);
    mario->show();
    mario->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mario));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(mario)->role(), QAccessible::Window);

    const auto level = savestate::characterField(savestate::Character::Mario, savestate::CharacterField::Level);
    retype(mario, "Text2", "42");
    QTest::keyClick(box(mario, "Text2"), Qt::Key_Return); // Enter is Edit It!
    EXPECT_EQ(messages.texts, QStringList{"Cheated!"});
    EXPECT_EQ(get(readAll(remembered), level), 42);

    retype(mario, "Text2", "43");
    QTest::keyClick(box(mario, "Text2"), Qt::Key_Escape); // closes, dropping what was not written
    // Runs the deletions Qt has postponed; the mario pointer must not be used after this.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(topLevel("mario"), nullptr);
    EXPECT_TRUE(returnTo.isVisible());
    // Still 42 from the Enter above: the 43 typed before Escape never reached the file.
    EXPECT_EQ(get(readAll(remembered), level), 42);

    auto* about = new presentation::AboutWindow(&returnTo);
    about->show();
    about->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(about));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(about)->role(), QAccessible::Window);
    QTest::keyClick(about, Qt::Key_Escape);
    EXPECT_EQ(topLevel("about"), nullptr);
}

} // namespace
