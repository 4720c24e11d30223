/*
 * Checks the toolkit's behaviour through its public calls. Plain functions are compared with
 * literal values or a table of cases. The open-file dialog is tested in two halves: a FakePrompt
 * shows which request is built, and a real QFileDialog is configured from a request but not run.
 * The message box is the one thing run modally, so the code that answers it has to be queued
 * before it opens.
 */
#include "support/fakes.h"
#include "toolkit/language.h"
#include "toolkit/messageboxes.h"
#include "toolkit/openfiledialog.h"
#include "toolkit/returnwatch.h"
#include "toolkit/twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QStandardItemModel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace velkarn;
using namespace velkarn::testing;

// Two label|pattern pairs. The "(*.zst)" belongs to the first label and is only shown; the pattern
// that selects files is the wider *.zs*, which also takes a name such as b.zs1.
const QString filter = QStringLiteral("ZSNes SaveState Files (*.zst)|*.zs*|All Files (*.*)|*.*");

// Only the person coming back from another program is a return: not the first activation
// after start, and not one that follows the program's own windows opening or closing.
TEST(ReturnWatch, TellsAReturnFromAnotherProgramOnly)
{
    QObject owner;
    // The grace is long, so that the window shown further down still counts as recent when the
    // states change.
    velkarn::toolkit::ReturnWatch watch(&owner, 60000);
    int returns = 0;
    QObject::connect(&watch, &velkarn::toolkit::ReturnWatch::cameBack, &owner, [&] { ++returns; });
    // Emits the application's own signal by hand, so the result does not hang on what the window
    // system does with focus.
    const auto activation = [](Qt::ApplicationState state) { emit qGuiApp->applicationStateChanged(state); };

    activation(Qt::ApplicationActive); // right after start
    EXPECT_EQ(returns, 0);
    activation(Qt::ApplicationInactive);
    activation(Qt::ApplicationActive);
    EXPECT_EQ(returns, 1);

    QWidget window;
    window.show(); // one of the program's own windows: focus passes through an inactive moment
    activation(Qt::ApplicationInactive);
    activation(Qt::ApplicationActive);
    EXPECT_EQ(returns, 1);

    // The window is still open, but without a grace the same pair of states now counts, taking the
    // total from 1 to 2.
    watch.setGrace(0);
    activation(Qt::ApplicationInactive);
    activation(Qt::ApplicationActive);
    EXPECT_EQ(returns, 2);
}

// The variables GNU programs read, in their order, with gettext's rule that LANGUAGE counts
// only where the locale is not C; English where no catalog matches.
TEST(Language, PickedFromTheVariablesInTheirOrder)
{
    struct Case {
        const char* language;
        const char* all;
        const char* messages;
        const char* lang;
        const char* picked;
    };
    // Columns are LANGUAGE, LC_ALL, LC_MESSAGES, LANG and the expected catalog. "ja:de" passes
    // over ja, which has no catalog, and gives de; "en:de" stops at en, because English needs
    // none. LC_ALL=C switches LANGUAGE off, while C.UTF-8 or no locale at all leaves it in force.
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
        // Stands in for the environment; a name that is none of the first three is answered with
        // the LANG column.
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
    // 2790 / 15 = 186, and the other way 27 * 15 = 405.
    EXPECT_EQ(toolkit::pixels(2790), 186);
    EXPECT_EQ(toolkit::pixels(120), 8);
    EXPECT_EQ(toolkit::twips(27), 405);
    // The last two numbers are width and height, not a corner: 1335 / 15 = 89 wide and 285 / 15 =
    // 19 high.
    EXPECT_EQ((toolkit::TwipsRect{1320, 840, 1335, 285}.toPixels()), QRect(88, 56, 89, 19));
}

TEST(OpenFileDialog, OffersTheFilterLabelsAsWrittenAndFallsBackToHome)
{
    FakePrompt prompt;
    toolkit::OpenFileDialog dialog(prompt);
    // This folder does not exist where the test runs and no file name is set, so request() is left
    // with the home folder.
    dialog.setStartFolder(QStringLiteral("C:\\Zorvin Halbrek\\Snes\\Zsnes 9.41\\Games\\"));
    dialog.setFilter(filter);
    const toolkit::OpenRequest request = dialog.request();
    // Each pattern is appended in its own parentheses after the untouched label, and "*.*" has
    // become "*".
    EXPECT_EQ(request.nameFilters,
              QStringList({"ZSNes SaveState Files (*.zst) (*.zs*)", "All Files (*.*) (*)"}));
    EXPECT_EQ(request.selectedFilter, request.nameFilters.first());
    EXPECT_EQ(request.folder, QDir::homePath());

    // The real dialog shows the labels exactly, matching by the hidden pattern.
    QFileDialog real;
    // configure() is static and does not open the dialog, so its settings can be read back without
    // an event loop.
    toolkit::QtFilePrompt::configure(real, request);
    EXPECT_TRUE(real.testOption(QFileDialog::HideNameFilterDetails));
    EXPECT_EQ(real.nameFilters(), request.nameFilters);
    // Only the last pair of parentheses is hidden; the one written in the label stays.
    EXPECT_EQ(real.selectedNameFilter(), "ZSNes SaveState Files (*.zst)");
    EXPECT_EQ(QDir(real.directory()).absolutePath(), QDir::homePath());
}

TEST(OpenFileDialog, TheSideBarNamesTheEmulatorsFoldersAndKeepsTheNames)
{
    QTemporaryDir folder;
    // Both folders end in "states", so names taken from the paths could not tell the two entries
    // apart.
    QDir(folder.path()).mkpath("retroarch/states");
    QDir(folder.path()).mkpath("flatpak/retroarch/states");
    toolkit::OpenRequest request;
    request.folder = folder.path();
    request.shortcuts = {{"RetroArch", folder.filePath("retroarch/states")},
                         {"RetroArch (Flatpak)", folder.filePath("flatpak/retroarch/states")}};
    QFileDialog real;
    toolkit::QtFilePrompt::configure(real, request);
    // Qt's own list view, found by object name just as addShortcuts() finds it. A Qt without that
    // name or model type stops the test here, where the labels would otherwise silently not be
    // set.
    auto* sidebar = real.findChild<QListView*>("sidebar");
    ASSERT_NE(sidebar, nullptr);
    auto* model = qobject_cast<QStandardItemModel*>(sidebar->model());
    ASSERT_NE(model, nullptr);
    // Joins the visible text and the screen reader's text of each row, so one comparison demands
    // that both are right.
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
        // Changing the text emits dataChanged, and the handler connected by configure() runs
        // within that call, so the label can be checked straight after the loop.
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
    // An existing start folder is used as given, unlike the missing one in the earlier test.
    EXPECT_EQ(dialog.request().folder, folder.path());

    // The file is never created: request() asks only that its folder exists before it passes the
    // name on.
    const QString first = folder.filePath("a.zst");
    dialog.setFileName(first);
    // No answer has been set yet, which showOpen() sees as a cancel.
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
    // show() blocks until the box closes, so this is queued first and runs inside the box's own
    // event loop.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* box = qobject_cast<QMessageBox*>(modal);
        // Some other modal window is closed too, so that show() can return and the assertion below
        // can fail.
        if (!box) {
            if (modal)
                modal->close();
            return;
        }
        wasMessageBox = true;
        title = box->windowTitle();
        text = box->text();
        buttons = static_cast<int>(box->buttons().size());
        box->activateWindow();
        // The copy shortcut only fires in the active window, so the key press has to wait for
        // that.
        gotFocus = QTest::qWaitForWindowActive(box);
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        copied = QGuiApplication::clipboard()->text();
        // Ends the box's event loop, so everything read from the box must be taken before this.
        box->button(QMessageBox::Ok)->click();
    });
    toolkit::QtMessageBoxes boxes;
    boxes.show(nullptr, QStringLiteral("Cheated!"));
    // Stops here if no box was seen, since the recorded values would then be only their initial
    // ones.
    ASSERT_TRUE(wasMessageBox);
    EXPECT_TRUE(gotFocus);
    EXPECT_EQ(title, "Velkarn");
    EXPECT_EQ(text, "Cheated!");
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(copied, "Cheated!");
}

} // namespace
