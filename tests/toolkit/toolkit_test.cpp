/*
 * Checks the toolkit one piece at a time: returns from other programs, language choice, twips, the
 * open dialog, message boxes and pictures. Where it can, a test swaps the outside world for
 * something it controls, such as a lambda for the environment, a fake prompt for the dialog, or a
 * signal emitted by hand for a focus change. The modal boxes are real and block their caller, so
 * those tests queue a zero timer first; it fires in the box's own event loop, records what is
 * shown into locals and ends the box, and the expectations run after the call returns.
 */
#include "support/fakes.h"
#include "toolkit/language.h"
#include "toolkit/messageboxes.h"
#include "toolkit/openfiledialog.h"
#include "toolkit/pictures.h"
#include "toolkit/returnwatch.h"
#include "toolkit/twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QStandardItemModel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace velkarn;
using namespace velkarn::testing;

// Bar-separated pairs of label and pattern. The bars split it into four parts, which request()
// takes two at a time, giving two name filters.
const QString filter = QStringLiteral("ZSNes SaveState Files (*.zst)|*.zs*|All Files (*.*)|*.*");

// Only the person coming back from another program is a return: not the first activation
// after start, and not one that follows the program's own windows opening or closing.
TEST(ReturnWatch, TellsAReturnFromAnotherProgramOnly)
{
    QObject owner;
    velkarn::toolkit::ReturnWatch watch(&owner, 60000);
    int returns = 0;
    QObject::connect(&watch, &velkarn::toolkit::ReturnWatch::cameBack, &owner, [&] { ++returns; });
    // Emits the application's own signal, so the watch sees a state change without any real focus
    // moving and the result doesn't depend on the window system.
    const auto activation = [](Qt::ApplicationState state) { emit qGuiApp->applicationStateChanged(state); };

    activation(Qt::ApplicationActive); // right after start
    EXPECT_EQ(returns, 0);
    activation(Qt::ApplicationInactive);
    activation(Qt::ApplicationActive);
    EXPECT_EQ(returns, 1);

    // The window stays shown to the end of the test. The same inactive and active pair that
    // counted above must now leave the count at 1.
    QWidget window;
    window.show(); // one of the program's own windows: focus passes through an inactive moment
    activation(Qt::ApplicationInactive);
    activation(Qt::ApplicationActive);
    EXPECT_EQ(returns, 1);

    // With no grace left, the pair that was just ignored counts again although the window is still
    // shown. That ties the earlier silence to the grace period and not to the window being open.
    watch.setGrace(0);
    activation(Qt::ApplicationInactive);
    activation(Qt::ApplicationActive);
    EXPECT_EQ(returns, 2);
}

// The variables GNU programs read, in their order, with gettext's rule that LANGUAGE counts
// only where the locale is not C; English where no catalog matches.
TEST(Language, PickedFromTheVariablesInTheirOrder)
{
    // One row gives the values of LANGUAGE, LC_ALL, LC_MESSAGES and LANG in that order, then the
    // catalog name expected.
    struct Case {
        const char* language;
        const char* all;
        const char* messages;
        const char* lang;
        const char* picked;
    };
    // Rows differ in few values so that each pins one rule. "ja:de" skips ja, which has no
    // catalog, and gives de, while "en:de" stops at English, which needs none, and never reaches
    // de. A region is dropped or replaced to reach a catalog: de_AT gives de and pt_PT gives
    // pt_BR. LANGUAGE "de" is ignored under C and POSIX but counts under C.UTF-8.
    const Case cases[] = {
        {"", "", "", "", ""},
        {"", "", "", "C", ""},
        {"", "", "", "C.UTF-8", ""},
        {"", "", "", "de_DE.UTF-8", "de"},
        {"", "", "", "de_AT.UTF-8@euro", "de"},
        {"", "", "", "pt_BR.UTF-8", "pt_BR"},
        {"", "", "", "pt_PT.UTF-8", "pt_BR"},
        {"", "", "", "en_GB.UTF-8", ""},
        {"", "", "", "ja_JP.UTF-8", ""},
        {"", "", "fr_FR.UTF-8", "de_DE.UTF-8", "fr"},
        {"", "es_ES.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "es"},
        {"it:de", "", "", "de_DE.UTF-8", "it"},
        {"ja:de", "", "", "fr_FR.UTF-8", "de"},
        {"en:de", "", "", "de_DE.UTF-8", ""},
        {"de", "C", "", "de_DE.UTF-8", ""},
        {"de", "", "", "POSIX", ""},
        {"de", "", "", "C.UTF-8", "de"},
        {"de", "", "", "", "de"},
    };
    const QStringList offered{"de", "es", "fr", "it", "pt_BR"};
    for (const Case& c : cases) {
        // Stands in for the environment, so the machine's own locale can't change the result. The
        // name is wrapped in a string_view because comparing two char pointers with == would
        // compare addresses, not letters. A name other than the first three gets the LANG value.
        const auto variable = [&](const char* name) {
            const std::string_view wanted(name);
            return QString::fromLatin1(wanted == "LANGUAGE" ? c.language
                                       : wanted == "LC_ALL" ? c.all
                                       : wanted == "LC_MESSAGES" ? c.messages
                                                                : c.lang);
        };
        EXPECT_EQ(toolkit::pickLanguage(variable, offered).toStdString(), c.picked)
            << c.language << " | " << c.all << " | " << c.messages << " | " << c.lang;
    }
}

TEST(Twips, FifteenToAPixel)
{
    // 2790 / 15 = 186 and 120 / 15 = 8; the other way, 27 * 15 = 405.
    EXPECT_EQ(toolkit::pixels(2790), 186);
    EXPECT_EQ(toolkit::pixels(120), 8);
    EXPECT_EQ(toolkit::twips(27), 405);
    // Each of the four numbers is divided by 15: 1320 gives 88, 840 gives 56, 1335 gives 89 and
    // 285 gives 19. QRect takes them as x, y, width and height.
    EXPECT_EQ((toolkit::TwipsRect{1320, 840, 1335, 285}.toPixels()), QRect(88, 56, 89, 19));
}

TEST(OpenFileDialog, OffersTheFilterLabelsAsWrittenAndFallsBackToHome)
{
    FakePrompt prompt;
    toolkit::OpenFileDialog dialog(prompt);
    // A Windows path that doesn't exist where the test runs. With no file name set either,
    // request() passes over both and ends at the home folder.
    dialog.setStartFolder(QStringLiteral("C:\\Zorvin Halbrek\\Snes\\Zsnes 9.41\\Games\\"));
    dialog.setFilter(filter);
    const toolkit::OpenRequest request = dialog.request();
    // The first pattern passes unchanged, while "*.*" becomes "*" so that files without an
    // extension are listed too. The parentheses already in the labels stay, and the pattern
    // follows in a second pair.
    EXPECT_EQ(request.nameFilters,
              QStringList({"ZSNes SaveState Files (*.zst) (*.zs*)", "All Files (*.*) (*)"}));
    EXPECT_EQ(request.selectedFilter, request.nameFilters.first());
    EXPECT_EQ(request.folder, QDir::homePath());

    // The real dialog shows the labels exactly, matching by the hidden pattern.
    QFileDialog real;
    toolkit::QtFilePrompt::configure(real, request);
    EXPECT_TRUE(real.testOption(QFileDialog::HideNameFilterDetails));
    EXPECT_EQ(real.nameFilters(), request.nameFilters);
    // The selected filter comes back without its trailing pattern because the details are hidden,
    // while nameFilters() above still returns the full strings.
    EXPECT_EQ(real.selectedNameFilter(), "ZSNes SaveState Files (*.zst)");
    EXPECT_EQ(QDir(real.directory()).absolutePath(), QDir::homePath());
}

TEST(OpenFileDialog, TheSideBarNamesTheEmulatorsFoldersAndKeepsTheNames)
{
    QTemporaryDir folder;
    // Both folders end in "states", so names taken from the last part of the path could not tell
    // the two entries apart.
    QDir(folder.path()).mkpath("retroarch/states");
    QDir(folder.path()).mkpath("flatpak/retroarch/states");
    toolkit::OpenRequest request;
    request.folder = folder.path();
    request.shortcuts = {{"RetroArch", folder.filePath("retroarch/states")},
                         {"RetroArch (Flatpak)", folder.filePath("flatpak/retroarch/states")}};
    QFileDialog real;
    toolkit::QtFilePrompt::configure(real, request);
    // Qt's own name for the side bar's view. It can be found only because configure() turns the
    // native dialog off, which leaves a dialog built of Qt widgets.
    auto* sidebar = real.findChild<QListView*>("sidebar");
    ASSERT_NE(sidebar, nullptr);
    auto* model = qobject_cast<QStandardItemModel*>(sidebar->model());
    ASSERT_NE(model, nullptr);
    // Joins the visible text and the screen reader's text of a row, so one comparison shows that
    // both were set. The expectations use contains() because the side bar also keeps the entries
    // it had before.
    const auto labels = [&] {
        QStringList shown;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            shown << index.data(Qt::DisplayRole).toString() + "|" + index.data(Qt::AccessibleTextRole).toString();
        }
        return shown;
    };
    EXPECT_TRUE(labels().contains("RetroArch|RetroArch")) << labels().join(", ").toStdString();
    EXPECT_TRUE(labels().contains("RetroArch (Flatpak)|RetroArch (Flatpak)")) << labels().join(", ").toStdString();

    // The folder model renames an entry after its folder when it refreshes; the name comes back.
    for (int row = 0; row < model->rowCount(); ++row) {
        // setText() emits dataChanged, and the handler connected by addShortcuts() puts the label
        // back before setText() returns, so no event loop has to run. That handler's own setText()
        // emits the signal again; it ends there because relabel() writes only where the text
        // differs.
        if (model->item(row)->text() == "RetroArch")
            model->item(row)->setText("states");
    }
    EXPECT_TRUE(labels().contains("RetroArch|RetroArch")) << labels().join(", ").toStdString();
}

TEST(OpenFileDialog, CancelKeepsTheFileNameAndAPickReplacesIt)
{
    QTemporaryDir folder;
    FakePrompt prompt;
    toolkit::OpenFileDialog dialog(prompt);
    dialog.setFilter(filter);
    dialog.setStartFolder(folder.path());
    EXPECT_EQ(dialog.request().folder, folder.path());

    // The file is never created: request() asks only that its folder exists before it offers the
    // name.
    const QString first = folder.filePath("a.zst");
    dialog.setFileName(first);
    // The prompt has no answer yet, which counts as a cancel, so showOpen() returns before it
    // assigns the file name.
    EXPECT_FALSE(dialog.showOpen(nullptr));
    EXPECT_EQ(dialog.fileName(), first);
    EXPECT_EQ(prompt.requests.back().fileName, first);

    prompt.answer = folder.filePath("b.zs1");
    EXPECT_TRUE(dialog.showOpen(nullptr));
    EXPECT_EQ(dialog.fileName(), folder.filePath("b.zs1"));
}

TEST(MessageBoxes, ShowTheTextUnderTheProgramTitleWithOk)
{
    // The callback only records and closes: an assertion there would leave the box open
    // and hang the test instead of failing it.
    bool wasMessageBox = false;
    bool gotFocus = false;
    QString title;
    QString text;
    int buttons = 0;
    QString copied;
    // Must be queued before show(), which doesn't return until the box is closed.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* box = qobject_cast<QMessageBox*>(modal);
        // Closing whatever other modal widget is open lets the blocked call return. wasMessageBox
        // then stays false and the ASSERT after the call reports it.
        if (!box) {
            if (modal)
                modal->close();
            return;
        }
        wasMessageBox = true;
        title = box->windowTitle();
        text = box->text();
        buttons = static_cast<int>(box->buttons().size());
        // A shortcut fires only in the active window, so the box has to be active before Ctrl+C is
        // sent.
        box->activateWindow();
        gotFocus = QTest::qWaitForWindowActive(box);
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        copied = QGuiApplication::clipboard()->text();
        // Comes last, since the click ends exec() and the box is destroyed when show() returns.
        box->button(QMessageBox::Ok)->click();
    });
    toolkit::QtMessageBoxes boxes;
    boxes.show(nullptr, QStringLiteral("Cheated!"));
    ASSERT_TRUE(wasMessageBox);
    EXPECT_TRUE(gotFocus);
    EXPECT_EQ(title, "Velkarn");
    EXPECT_EQ(text, "Cheated!");
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(copied, "Cheated!");
}

// Each entry's picture beside its words, a plain one of the same size where there is none; the
// keyboard moves and picks as in any list, and a screen reader hears each entry's words.
TEST(MessageBoxes, ChooseListsEachEntryWithItsPictureAndTheKeysPick)
{
    QImage red(256, 224, QImage::Format_RGB888);
    red.fill(Qt::red);
    QStringList names;
    QList<QSize> iconSizes;
    QColor middle;
    QString caption;
    int row = -1;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* list = modal ? modal->findChild<QListWidget*>("chooseList") : nullptr;
        if (!list) {
            if (modal)
                modal->close();
            return;
        }
        caption = modal->windowTitle() + "|" + list->accessibleName();
        row = list->currentRow();
        for (int i = 0; i < list->count(); ++i) {
            names << list->item(i)->data(Qt::AccessibleTextRole).toString();
            // Asks for the icon at the full entry size. The 256 by 224 picture is fitted to 128 by
            // 112 and centred, with (120 - 112) / 2 = 4 rows of background above and below, so its
            // middle pixel is still red.
            const QPixmap icon = list->item(i)->icon().pixmap(toolkit::choicePictureSize);
            iconSizes << icon.size();
            if (i == 0)
                middle = icon.toImage().pixelColor(icon.width() / 2, icon.height() / 2);
        }
        list->setFocus();
        // Down moves from row 0 to row 1. Return then activates that entry, which accepts the
        // dialog, so choose() returns 1 without the OK button being used.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
    });
    toolkit::QtMessageBoxes boxes;
    const auto picked = boxes.choose(nullptr, "Choose State", "The state in Game.bsz to show and edit:",
                                     {{"Slot 2 (2026-12-13 12:05)", red}, {"Slot 1 (2026-12-13 12:04)", {}}}, 0);
    EXPECT_EQ(caption, "Choose State|The state in Game.bsz to show and edit:");
    EXPECT_EQ(row, 0);
    EXPECT_EQ(names, QStringList({"Slot 2 (2026-12-13 12:05)", "Slot 1 (2026-12-13 12:04)"}));
    EXPECT_EQ(iconSizes, QList<QSize>({QSize(128, 120), QSize(128, 120)}));
    EXPECT_EQ(middle, QColor(Qt::red));
    EXPECT_EQ(picked, std::optional<int>(1));
}

TEST(MessageBoxes, APictureIsShownTwiceItsSizeAndNamed)
{
    QImage picture(256, 224, QImage::Format_RGB888);
    picture.fill(Qt::blue);
    QSize shown;
    QString named;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* label = modal ? modal->findChild<QLabel*>("picture") : nullptr;
        if (label) {
            // Read before the close below, because the label belongs to a dialog that is gone once
            // showPicture() returns.
            shown = label->pixmap().size();
            named = modal->windowTitle() + "|" + label->accessibleName();
        }
        if (modal)
            modal->close();
    });
    toolkit::QtMessageBoxes boxes;
    boxes.showPicture(nullptr, "Game.000", "The screen saved with Game.000", picture);
    // Twice 256 by 224.
    EXPECT_EQ(shown, QSize(512, 448));
    EXPECT_EQ(named, "Game.000|The screen saved with Game.000");
}

// A picture file beside a state is read only when whole and of a screen's size.
TEST(Pictures, APictureFileIsReadOnlyWholeAndNotTooLarge)
{
    QTemporaryDir folder;
    QImage small(256, 224, QImage::Format_RGB888);
    small.fill(Qt::green);
    ASSERT_TRUE(small.save(folder.filePath("small.png")));
    // Few pixels in all but 1025 columns wide, so it is the width that must get it refused.
    QImage large(1025, 8, QImage::Format_RGB888);
    large.fill(Qt::green);
    ASSERT_TRUE(large.save(folder.filePath("large.png")));
    QFile whole(folder.filePath("small.png"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile cut(folder.filePath("cut.png"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // The first 33 bytes are the PNG signature (8) and the header chunk (25). The file therefore
    // still states its size but holds no pixel data, and must give a null image rather than a
    // blank one.
    cut.write(whole.read(33));
    // Closing writes out the buffered bytes, so that pictureFile() finds them on disk.
    cut.close();
    QFile empty(folder.filePath("empty.png"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    const QImage read = toolkit::pictureFile(folder.filePath("small.png"));
    EXPECT_EQ(read.size(), QSize(256, 224));
    EXPECT_EQ(read.pixelColor(10, 10), QColor(Qt::green));
    for (const char* name : {"large.png", "cut.png", "empty.png", "missing.png"})
        EXPECT_TRUE(toolkit::pictureFile(folder.filePath(name)).isNull()) << name;

    // Three bytes to a pixel, so six bytes make exactly 2 by 1. Asking for 3 by 1 would need nine,
    // and imageOf() answers with a null image.
    const std::array<std::uint8_t, 6> rgb{255, 0, 0, 0, 0, 255};
    const QImage two = toolkit::imageOf(2, 1, rgb);
    EXPECT_EQ(two.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(two.pixelColor(1, 0), QColor(0, 0, 255));
    EXPECT_TRUE(toolkit::imageOf(3, 1, rgb).isNull());
    // Halving 256 to 128 takes 224 to 112, so the aspect is kept. A limit of 1024 leaves the
    // picture at its own size: it is shrunk to fit, not enlarged.
    EXPECT_EQ(toolkit::fittedInto(read, 128).size(), QSize(128, 112));
    EXPECT_EQ(toolkit::fittedInto(read, 1024).size(), QSize(256, 224));
}

} // namespace
