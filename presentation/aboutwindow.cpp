/*
 * Builds the note window from a table of labels and brings its opener back when it closes. The
 * constructor does all the setting up; afterwards only the close event matters, whether it comes
 * from the Cancel key or the window frame. The window deletes itself once closed.
 */
#include "aboutwindow.h"

#include "toolkit/accessibility.h"
#include "toolkit/words.h"
#include "toolkit/twips.h"
#include "toolkit/windowgeometry.h"
#include "toolkit/font.h"
#include "toolkit/shortcuts.h"

#include <QCloseEvent>
#include <QLabel>

#include <array>

namespace velkarn::presentation {

namespace {

// The table below fills these by position, so a new member belongs at the end, with a default.
struct AboutLabel {
    const char* name;
    toolkit::TwipsRect rect;
    const char* text;
    bool wraps;
    bool translated = true; // the author's name and address stay as they are
    int indent = 0;         // spaces before the text: the heading is centred by them
};

// Written with \u escapes so the thorn survives whatever encoding an editor assumes.
const std::array<AboutLabel, 5> aboutLabels{{
    {"Label1", {120, 0, 4455, 255}, toolkit::marked("*Note*"), false, true, 43},
    {"Label2",
     {120, 240, 4455, 1335},
     toolkit::marked("This is a SaveGame Editor for Super Mario RPG - ENGLISH version.  It might work for the Japanese version "
     "too, but I don't know.  ALWAYS make a backup of file you're editing.  You'll never know...it might mess up "
     "(my program).  If it does, tell me what it did wrong, and I'll try to fix it =\u00fe"),
     true},
    {"Label5", {120, 1320, 4575, 255}, toolkit::marked("Special thanks: Quillfeather and Brassnib"), false},
    {"Label3", {120, 1680, 4455, 255}, toolkit::marked("Made by:"), false},
    {"Label4", {120, 1920, 4575, 255}, "Zorvin (zorvin@velkarn.invalid)", false, false},
}};

} // namespace

// Qt::Window makes this a window of its own although it has a parent, which still owns it and
// deletes it if it goes first.
AboutWindow::AboutWindow(QWidget* returnTo) : QWidget(returnTo, Qt::Window), returnTo_(returnTo)
{
    setObjectName(QStringLiteral("about"));
    // Qt deletes the window after the close, so it must be created with new and not be used by a
    // plain pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    toolkit::announceAsFrame(*this);
    toolkit::windowShortcut(*this, QKeySequence::Cancel, [this] { close(); });
    setWindowTitle(toolkit::tr("Note/About"));
    setFont(toolkit::standardFont());
    for (const auto& entry : aboutLabels) {
        // marked only tags a text for translation; the lookup happens here. Entries that are not
        // translated are read as UTF-8.
        auto* label = new QLabel(QString(entry.indent, QLatin1Char(' ')) +
                                     (entry.translated ? toolkit::tr(entry.text) : QString::fromUtf8(entry.text)),
                                 this);
        label->setObjectName(QLatin1String(entry.name));
        // Label2 ends at 240 + 1335 = 1575 while Label5 starts at 1320. Labels made later lie on
        // top, so the table's order and the filled background decide what shows there.
        label->setAutoFillBackground(true);
        label->setWordWrap(entry.wraps);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        toolkit::place(*label, entry.rect);
    }
    // Centring depends on the size, so the size is set first.
    toolkit::setClientSize(*this, widthTwips, heightTwips);
    toolkit::centerOnScreen(*this);
}

void AboutWindow::closeEvent(QCloseEvent* event)
{
    returnToOpener();
    event->accept();
}

void AboutWindow::returnToOpener()
{
    // The guarded pointer turns null if the opener has been destroyed.
    if (returnTo_)
        returnTo_->show();
}

} // namespace velkarn::presentation
