/*
 * Checks the fixed texts and size of the about window, that closing it brings its opener back, and
 * that labels fit their boxes in the main, character and about windows. The layout test needs a
 * state file on disk, because each character window works through an edit session on it.
 */
#include "editors/characters.h"
#include "editors/characterwindow.h"
#include "savestate/session.h"
#include "mainwindow/mainwindow.h"
#include "presentation/aboutwindow.h"
#include "support/fakes.h"
#include "support/labels.h"
#include "support/statefile.h"
#include "support/windows.h"
#include "toolkit/twips.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

namespace {

using namespace velkarn;
using namespace velkarn::testing;

TEST(About, ShowsTheNoteAndCreditsAndReturns)
{
    QWidget opener;
    opener.show();
    // The opener is hidden first, as the main window is when it opens About, so being visible at
    // the end can only come from the close.
    opener.hide();
    auto* window = new presentation::AboutWindow(&opener);
    window->show();
    EXPECT_EQ(window->windowTitle(), "Note/About");
    EXPECT_EQ(window->size(), QSize(toolkit::pixels(4680), toolkit::pixels(2265)));
    auto text = [&](const char* name) { return window->findChild<QLabel*>(name)->text(); };
    EXPECT_EQ(text("Label1"), QString(43, ' ') + "*Note*");
    // The last two bytes are the UTF-8 form of one character, U+00FE, so the text has to be
    // decoded with fromUtf8 to match.
    EXPECT_EQ(text("Label2"),
              QString::fromUtf8("This is a SaveGame Editor for Super Mario RPG - ENGLISH version.  It might work for the "
                                "Japanese version too, but I don't know.  ALWAYS make a backup of file you're editing.  "
                                "You'll never know...it might mess up (my program).  If it does, tell me what it did "
                                "wrong, and I'll try to fix it =\xc3\xbe"));
    EXPECT_EQ(text("Label5"), "Special thanks: Quillfeather and Brassnib");
    EXPECT_EQ(text("Label4"), "Zorvin (zorvin@velkarn.invalid)");
    EXPECT_EQ(text("Label3"), "Made by:");
    window->close();
    EXPECT_TRUE(opener.isVisible());
}

TEST(Layout, EveryLabelFitsItsBox)
{
    TempFolder folder;
    const auto state = folder.file("s.zst");
    writeAll(state, makeState());
    FakeMessages messages;
    FakePrompt prompt;
    mainwindow::MainWindow form(messages, prompt, QString::fromStdString(folder.path().string()));
    form.setCloseStepDelay(0);
    expectLabelsFit(&form);

    auto* cookies = form.findChild<QLabel*>("Label3");
    const QFontMetrics metrics(cookies->font());
    // The 1000 only leaves room to grow downwards; the width is the label's own, so the resulting
    // height tells how many lines the text wraps to.
    const QRect twoLines = metrics.boundingRect(QRect(0, 0, cookies->width(), 1000), Qt::TextWordWrap, cookies->text());
    EXPECT_GT(twoLines.height(), metrics.height()) << "Cookies Stored wraps";
    EXPECT_LT(twoLines.height(), 3 * metrics.lineSpacing()) << "onto two lines, not three";

    for (const auto& entry : editors::characters) {
        // Each window gets its own session on the same file, so no edit state is shared between
        // them.
        auto* window =
            new editors::CharacterWindow(entry, std::make_shared<savestate::EditSession>(state), messages, &form);
        expectLabelsFit(window);
        window->close();
    }
    auto* about = new presentation::AboutWindow(&form);
    expectLabelsFit(about);
    about->close();
    closeAllWindows();
}

} // namespace
