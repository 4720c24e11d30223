// The windows on states real emulators wrote: every kind Velkarn edits shows the stored
// values and takes an edit; a state of a layout Velkarn has not measured is reported and
// shows nothing.
#include "editors/characters.h"
#include "mainwindow/mainwindow.h"
#include "support/emulatorfiles.h"
#include "support/emulatorstates.h"
#include "savestate/openstate.h"
#include "support/fakes.h"
#include "support/statefile.h"
#include "support/windows.h"
#include "savestate/files/systemcalls.h"

#include <QAction>
#include <QDateTime>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace velkarn;
using namespace velkarn::testing;
using mainwindow::MainWindow;
namespace fs = std::filesystem;

class EmulatorWindows : public ::testing::Test {
protected:
    void TearDown() override { closeAllWindows(); }

    std::unique_ptr<MainWindow> loaded(const char* fixture) { return loadedAs(emulatorFixture(fixture), fixture); }
    std::unique_ptr<MainWindow> loadedAs(const fs::path& source, const char* name)
    {
        const fs::path path = folder.path() / name;
        fs::copy_file(source, path, fs::copy_options::overwrite_existing);
        fs::permissions(path, fs::perms(0644));
        return opened(path);
    }
    std::unique_ptr<MainWindow> opened(const fs::path& path)
    {
        prompt.answer = QString::fromStdString(path.string());
        auto form = std::make_unique<MainWindow>(messages, prompt, QString::fromStdString(folder.path().string()));
        form->setCloseStepDelay(0);
        form->show();
        messages.texts.clear();
        click(form.get(), "Command1");
        return form;
    }

    QStringList shown(QWidget* window, const QStringList& boxes)
    {
        QStringList texts;
        for (const QString& name : boxes)
            texts << box(window, name)->text();
        return texts;
    }

    TempFolder folder;
    FakeMessages messages;
    FakePrompt prompt;
};

const QStringList totalBoxes{"Text1", "Text2", "Text4"};
const QStringList characterBoxes{"Text1", "Text2", "Text3", "Text4", "Text5", "Text6",
                             "Text7", "Text8", "Text9", "Text10", "Text11"};

// A state an emulator wrote, with the frog coins and the other four characters' levels its
// memory held (the program behind the fixtures set only Mario's block and the totals).
struct Fixture {
    const char* file;
    const char* frogCoins;
    QStringList levels; // Mallow, Geneo, Bowser, ToadStool; empty: not dumped
};

const Fixture fixtures[] = {
    {"snes9x_sa1.state", "21845", {"85", "85", "85", "85"}},
    {"snes9x_sa1.000", "21845", {"85", "85", "85", "85"}},
    {"snes9x_sa1_noshot.000", "21845", {"85", "85", "85", "85"}},
    {"retroarch_snes9x_sa1.state", "21845", {"85", "85", "85", "85"}},
    {"retroarch_snes9x_sa1_uncompressed.state", "21845", {"85", "85", "85", "85"}},
    // Block order: Mario, ToadStool, Bowser, Geneo, Mallow (the dumps' 7F:F800 + 20 * n).
    {"bsnes115_sa1.state", "-256", {"0", "255", "0", "255"}},
    {"bsnes115_fastppu_off_sa1.state", "-162", {}},
    {"bsnes115_v115release_sa1.state", "-2551", {}},
    {"bsnes115_2021_2025_sa1.state", "255", {}},
    {"bsneshd_sa1.state", "5495", {}},
    {"bsnes_mercury_accuracy_sa1.state", "17866", {}},
    {"bsnes_mercury_balanced_sa1.state", "17866", {"200", "154", "251", "139"}},
    {"bsnes_mercury_performance_sa1.state", "0", {}},
    {"retroarch_bsnes115_sa1.state", "7140", {}},
    {"retroarch_bsnes115_sa1_uncompressed.state", "255", {}},
    {"retroarch_bsnes_balanced_sa1.state", "-16255", {}},
    {"mesen2_sa1.mss", "-32516", {"131", "165", "178", "249"}},
    {"ares126_sa1.bs1", "-256", {}},
};

TEST_F(EmulatorWindows, EveryKindShowsTheStoredValuesAndTakesAnEdit)
{
    for (const Fixture& fixture : fixtures) {
        auto form = loaded(fixture.file);
        EXPECT_EQ(shown(form.get(), totalBoxes), (QStringList{"-21026", fixture.frogCoins, "192"})) << fixture.file;

        trigger(form.get(), "menucharactersmario");
        QWidget* mario = topLevel("mario");
        ASSERT_NE(mario, nullptr);
        EXPECT_EQ(shown(mario, characterBoxes), (QStringList{"30806", "90", "15525", "-26941", "190", "239", "105", "15",
                                                         "240", "52", "18"}))
            << fixture.file;
        retype(mario, "Text8", "99");
        click(mario, "Command1");
        EXPECT_EQ(messages.texts, QStringList{"Cheated!"}) << fixture.file;
        messages.texts.clear();
        mario->close();

        trigger(form.get(), "menucharactersmario");
        mario = topLevel("mario");
        EXPECT_EQ(box(mario, "Text8")->text(), "99") << fixture.file;
        mario->close();

        // Every other window opens on the file and shows its level as the emulator held it.
        const char* items[] = {"MenuCharactersMallow", "MenuCharactersGeneo", "MenuCharactersBowser",
                               "MenuCharactersToadStool"};
        const char* names[] = {"mallow", "geneo", "bowser", "toadstool"};
        for (int i = 0; i < 4; ++i) {
            trigger(form.get(), items[i]);
            QWidget* window = topLevel(names[i]);
            ASSERT_NE(window, nullptr) << items[i];
            EXPECT_EQ(box(window, "Text5")->text(), "190") << fixture.file << " " << items[i]; // the party's FP
            if (!fixture.levels.isEmpty()) {
                EXPECT_EQ(box(window, "Text2")->text(), fixture.levels[i]) << fixture.file << " " << items[i];
            }
            window->close();
        }
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
    }
}

// The Snes9x core leaves every byte the program did not set at 0x55.
TEST_F(EmulatorWindows, TheOtherCharactersShowWhatTheEmulatorsMemoryHeld)
{
    auto form = loaded("snes9x_sa1.state");
    for (const char* other : {"MenuCharactersMallow", "MenuCharactersGeneo", "MenuCharactersBowser",
                              "MenuCharactersToadStool"}) {
        trigger(form.get(), other);
        QWidget* window = nullptr;
        for (const char* name : {"mallow", "geneo", "bowser", "toadstool"})
            window = window ? window : topLevel(name);
        ASSERT_NE(window, nullptr) << other;
        EXPECT_EQ(shown(window, characterBoxes), (QStringList{"21845", "85", "21845", "21845", "190", "239", "85", "85",
                                                          "85", "85", "85"}))
            << other;
        window->close();
    }
}

TEST_F(EmulatorWindows, AStateOfAnUnmeasuredLayoutIsReportedAndShowsNothing)
{
    // Made by hand from bsnes v115's own state: the version text of a bsnes not measured.
    Bytes state = readAll(emulatorFixture("bsnes115_sa1.state"));
    std::copy_n("116\0\0", 5, state.begin() + 8);
    const fs::path path = folder.path() / "unmeasured.state";
    writeAll(path, state);
    prompt.answer = QString::fromStdString(path.string());
    auto form = std::make_unique<MainWindow>(messages, prompt, QString::fromStdString(folder.path().string()));
    form->show();
    messages.texts.clear();
    click(form.get(), "Command1");
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("is a bsnes 116 state")) << messages.texts[0].toStdString();
    EXPECT_EQ(shown(form.get(), totalBoxes), (QStringList{"0", "0", "0"}));
    EXPECT_EQ(readAll(path), state);
}

// A file of several states: the path box names the one shown, File > Choose State... lists
// them newest first and shows another in one read, dropping what was typed; the windows
// follow it, and a write changes only it.
TEST_F(EmulatorWindows, ChooseStateShowsAnotherStateOfTheArchive)
{
    auto form = loaded("bsnes115_sa1.bsz");
    const QString path = QString::fromStdString((folder.path() / "bsnes115_sa1.bsz").string());
    EXPECT_EQ(box(form.get(), "Text3")->text(), path + QStringLiteral(" \u2014 Slot 2"));
    QAction* choose = form->findChild<QAction*>("menufilechoosestate");
    ASSERT_NE(choose, nullptr);
    EXPECT_TRUE(choose->isEnabled());

    retype(form.get(), "Text1", "55");
    messages.choice = 1;
    choose->trigger();
    EXPECT_EQ(messages.chosen, QStringList{"Choose State|The state in bsnes115_sa1.bsz to show and edit:|"
                                           "Slot 2 (2026-12-13 12:05);Slot 1 (2026-12-13 12:05)|0"});
    EXPECT_EQ(box(form.get(), "Text3")->text(), path + QStringLiteral(" \u2014 Slot 1"));
    EXPECT_EQ(box(form.get(), "Text1")->text(), "-21026");
    // The path box lies out of sight: the menu and what a screen reader hears name the state.
    EXPECT_EQ(choose->text(), "Choose &State... (Slot 1)");
    EXPECT_EQ(form->accessibleDescription(), "Editing " + path + QStringLiteral(" \u2014 Slot 1"));

    trigger(form.get(), "menucharactersmario");
    QWidget* mario = topLevel("mario");
    ASSERT_NE(mario, nullptr);
    retype(mario, "Text8", "99");
    click(mario, "Command1");
    EXPECT_EQ(messages.texts, QStringList{"Cheated!"});
    mario->close();
    const fs::path archive = folder.path() / "bsnes115_sa1.bsz";
    EXPECT_EQ(savestate::OpenState::open(archive, "Slot 1").read(marioAttack).value(), 99);
    EXPECT_EQ(savestate::OpenState::open(archive, "Slot 2").read(marioAttack).value(), 15);

    // Choose State lists the state written first, with the write's time, as the file holds it.
    const auto before = QDateTime::currentDateTime().addSecs(-60).toString("yyyy-MM-dd HH:mm");
    messages.choice.reset();
    choose->trigger();
    const auto now = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm");
    ASSERT_EQ(messages.chosen.size(), 2);
    const QString listed = messages.chosen[1];
    EXPECT_TRUE(listed.contains("|Slot 1 (" + now + ");Slot 2 (2026-12-13 12:05)|0") ||
                listed.contains("|Slot 1 (" + before + ");Slot 2 (2026-12-13 12:05)|0"))
        << listed.toStdString();
}

// Counts the opens of one file while it lives.
class CountedOpens final : public savestate::SystemCalls {
public:
    explicit CountedOpens(fs::path path) : path_(std::move(path)) { savestate::setSystemCalls(this); }
    ~CountedOpens() override { savestate::setSystemCalls(nullptr); }
    int open(const char* path, int flags) override
    {
        if (path_ == path)
            ++count;
        return SystemCalls::open(path, flags);
    }
    int count = 0;

private:
    fs::path path_;
};

TEST_F(EmulatorWindows, EachCommandOpensTheStateOnceAndClosingAWindowNone)
{
    auto form = loaded("snes9x_sa1.000");
    const fs::path state = folder.path() / "snes9x_sa1.000";
    CountedOpens opens(state);
    trigger(form.get(), "menucharactersmario");
    QWidget* mario = topLevel("mario");
    ASSERT_NE(mario, nullptr);
    EXPECT_EQ(opens.count, 1) << "Mario's window";
    retype(mario, "Text8", "99");
    click(mario, "Command1");
    EXPECT_EQ(messages.texts, QStringList{"Cheated!"});
    EXPECT_EQ(opens.count, 2) << "Edit It!";
    mario->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(opens.count, 2) << "closing Mario's window";
    EXPECT_TRUE(form->isVisible());
}

QColor colourAt(const QImage& image, double x, double y)
{
    return image.pixelColor(static_cast<int>(x * (image.width() - 1)), static_cast<int>(y * (image.height() - 1)));
}

// The state's own picture, from File > Show Picture...: stored in the state (Snes9x) or beside
// it (RetroArch's PNG); none where the emulator kept none, or its file is broken.
TEST_F(EmulatorWindows, ShowPictureShowsTheScreenSavedWithTheState)
{
    auto form = loadedAs(pictureFixture("snes9x_sa1_picture.000"), "Game.000");
    QAction* show = form->findChild<QAction*>("menufilepicture");
    ASSERT_NE(show, nullptr);
    ASSERT_TRUE(show->isEnabled());
    show->trigger();
    const QString path = QString::fromStdString((folder.path() / "Game.000").string());
    EXPECT_EQ(messages.pictureShown.first, "Game.000|The screen saved with " + path);
    const QImage& picture = messages.pictureShown.second;
    EXPECT_EQ(picture.size(), QSize(256, 224));
    EXPECT_EQ(colourAt(picture, 0.05, 0.5), QColor(0, 255, 0));
    EXPECT_EQ(colourAt(picture, 0.95, 0.05), QColor(255, 0, 0));
    EXPECT_EQ(colourAt(picture, 0.95, 0.95), QColor(0, 0, 255));
    form.reset();
    closeAllWindows();

    // RetroArch's picture beside its state, named after it.
    const fs::path retroArch = folder.path() / "Game.state";
    fs::copy_file(pictureFixture("retroarch_snes9x_sa1_picture.state"), retroArch);
    fs::copy_file(pictureFixture("retroarch_snes9x_sa1_picture.state.png"), folder.path() / "Game.state.png");
    messages.pictureShown = {};
    form = opened(retroArch);
    show = form->findChild<QAction*>("menufilepicture");
    ASSERT_TRUE(show->isEnabled());
    show->trigger();
    EXPECT_EQ(messages.pictureShown.second.size(), QSize(256, 224));
    EXPECT_EQ(colourAt(messages.pictureShown.second, 0.95, 0.05), QColor(255, 0, 0));
    form.reset();
    closeAllWindows();

    // As RetroArch leaves it when its video driver gives no picture: 33 bytes, no whole PNG.
    const Bytes png = readAll(folder.path() / "Game.state.png");
    writeAll(folder.path() / "Game.state.png", Bytes(png.begin(), png.begin() + 33));
    messages.pictureShown = {};
    form = opened(retroArch);
    show = form->findChild<QAction*>("menufilepicture");
    EXPECT_FALSE(show->isEnabled());
    show->trigger();
    EXPECT_TRUE(messages.pictureShown.second.isNull());
    form.reset();
    closeAllWindows();

    form = loaded("snes9x_sa1_noshot.000");
    EXPECT_FALSE(form->findChild<QAction*>("menufilepicture")->isEnabled());
}

// Choose State shows each state's own picture beside its name and time.
TEST_F(EmulatorWindows, ChooseStateShowsEachStatesPicture)
{
    const auto coloured = zipEntries(readAll(pictureFixture("bsnes115_sa1_picture.bsz")));
    const auto dark = zipEntries(readAll(emulatorFixture("bsnes115_sa1.bsz")));
    ASSERT_EQ(coloured.size(), 1u);
    const fs::path path = folder.path() / "Game.bsz";
    writeAll(path, zipOf({{"Quick/Slot 1.bst", coloured[0].data, 0x6000, 0x5B8D},
                          {"Quick/Slot 2.bst", dark[0].data, 0x6100, 0x5B8D}},
                         false, false));
    auto form = opened(path);
    messages.choice.reset();
    trigger(form.get(), "menufilechoosestate");
    ASSERT_EQ(messages.chosen.size(), 1);
    EXPECT_TRUE(messages.chosen[0].contains("|Slot 2 (2025-12-13 12:08);Slot 1 (2025-12-13 12:00)|0"))
        << messages.chosen[0].toStdString();
    ASSERT_EQ(messages.pictures.size(), 2u);
    EXPECT_EQ(colourAt(messages.pictures[0], 0.95, 0.5), QColor(0, 0, 0));
    EXPECT_EQ(colourAt(messages.pictures[1], 0.95, 0.3), QColor(255, 0, 0));
    EXPECT_EQ(colourAt(messages.pictures[1], 0.05, 0.5), QColor(0, 255, 0));
}

} // namespace
