/*
 * Builds one party member's window from the table of rows and ties its boxes to the shared edit
 * session. The constructor places and binds every box before showFile() has the session fill them.
 * The button, Return in a box and the Save shortcut all lead to editIt(), which submits the boxes
 * and lets them tell the outcome. The destructor detaches them from the session.
 */
#include "characterwindow.h"

#include "presentation/gradient.h"
#include "presentation/readablelabels.h"
#include "toolkit/words.h"
#include "toolkit/font.h"
#include "toolkit/messageboxes.h"
#include "toolkit/paths.h"
#include "toolkit/accessibility.h"
#include "toolkit/twips.h"
#include "toolkit/valuebox.h"
#include "toolkit/windowgeometry.h"
#include "toolkit/shortcuts.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>


namespace velkarn::editors {

namespace {

constexpr int labelLeft = 120;
// The label runs to 120 + 2175 = 2295 twips, past the box's left edge at 1680, which is why its
// text has to be condensed.
constexpr int labelWidth = 2175;
constexpr int labelHeight = 255;
constexpr int labelDrop = 120;
constexpr int labelGap = 3; // pixels kept clear between a label's text and the box over its end
constexpr int boxLeft = 1680;
constexpr int boxWidth = 1575;
constexpr int boxHeight = 285;
constexpr toolkit::TwipsRect maxButton{120, 4200, 1455, 375};
// Ends at 1800 + 1455 = 3255 twips, the same right edge as the boxes (1680 + 1575).
constexpr toolkit::TwipsRect editButton{1800, 4200, 1455, 375};

} // namespace

CharacterWindow::CharacterWindow(const CharacterEntry& entry, std::shared_ptr<savestate::EditSession> session,
                                 toolkit::MessageBoxes& messages, QWidget* returnTo)
    : toolkit::PersistentCanvas(returnTo), entry_(entry), session_(std::move(session)), messages_(messages),
      returnTo_(returnTo), boxes_(*this, messages, savestate::Naming{savestate::Naming::Style::Window, entry.character},
                                  savestate::SessionView::Reads::AllOrNothing)
{
    // Keeps this a window of its own, although it is given returnTo as its parent.
    setWindowFlag(Qt::Window);
    // Closing deletes the object, so it must be created with new, and a plain pointer to it
    // dangles after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QLatin1String(entry.objectName));
    setWindowTitle(QLatin1String(entry.caption));
    toolkit::announceAsFrame(*this);
    setFont(toolkit::standardFont());

    for (const RowEntry& row : rows) {
        auto* label = new QLabel(labelText(row), this);
        label->setObjectName(QStringLiteral("Label%1").arg(row.labelNumber));
        toolkit::place(*label, {labelLeft, row.top + labelDrop, labelWidth, labelHeight});
        toolkit::condenseToFit(*label, toolkit::pixels(boxLeft - labelLeft) - labelGap);

        // Made after its label, so it is stacked above it and covers the label's overlapping end.
        auto* edit = new toolkit::ValueBox(this);
        edit->setObjectName(QStringLiteral("Text%1").arg(row.textNumber));
        edit->setAccessibleName(label->text());
        label->setBuddy(edit);
        toolkit::place(*edit, {boxLeft, row.top, boxWidth, boxHeight});
        connect(edit, &QLineEdit::returnPressed, this, [this] { editIt(); });
        // The order of binding is the order in which the session gets the fields.
        boxes_.bind(edit, savestate::idOf(entry.character, row.row));
    }
    // Experience can be read but not typed in; the button colour behind it shows that. It stays
    // bound like the other rows, so it is still filled from the file.
    QLineEdit& experience = box(savestate::Row::Experience);
    experience.setReadOnly(true);
    QPalette face = experience.palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    experience.setPalette(face);

    auto* command2 = new QPushButton(toolkit::tr("Max HP/FP"), this);
    command2->setObjectName(QStringLiteral("Command2"));
    toolkit::place(*command2, maxButton);
    auto* command1 = new QPushButton(toolkit::tr("Edit It!"), this);
    command1->setObjectName(QStringLiteral("Command1"));
    toolkit::place(*command1, editButton);
    connect(command1, &QPushButton::clicked, this, [this] { editIt(); });
    connect(command2, &QPushButton::clicked, this, [this] { maxHpFp(); });
    toolkit::windowShortcut(*this, QKeySequence::Save, [this] { editIt(); });
    // Like Cancel in a dialog: typing not yet written goes with the window.
    toolkit::windowShortcut(*this, QKeySequence::Cancel, [this] { close(); });

    toolkit::setClientSize(*this, widthTwips, heightTwips);
    toolkit::centerOnScreen(*this);
    // Last, because it works on the labels and bound boxes made above.
    showFile();
}

// The body runs before members are destroyed, so boxes_ still exists while the session lets go of
// it.
CharacterWindow::~CharacterWindow() { session_->detach(boxes_); }

QString CharacterWindow::labelText(const RowEntry& row) const
{
    return toolkit::fromCore(savestate::rowLabel(entry_.character, row.row));
}

// Only for rows the constructor has bound; FieldBoxes::box() doesn't test for a missing one.
toolkit::ValueBox& CharacterWindow::box(savestate::Row row) const
{
    return boxes_.box(savestate::idOf(entry_.character, row));
}

void CharacterWindow::showFile()
{
    presentation::gradient::paintGradient(*this, entry_.colours);
    presentation::makeLabelsReadable(*this);
    // On failure the boxes stay empty rather than show numbers the file does not hold.
    if (const auto failure = session_->reopen(boxes_))
        messages_.show(this, toolkit::fromCore(savestate::describe(*failure, boxes_.naming())));
}

void CharacterWindow::editIt() { boxes_.tell(session_->submitChanges(boxes_), toolkit::tr("Cheated!")); }

void CharacterWindow::maxHpFp()
{
    boxes_.tell(session_->maxHpFp(entry_.character, boxes_), toolkit::tr("Cheated!"));
}

void CharacterWindow::closeEvent(QCloseEvent* event)
{
    // A QPointer turns null when its widget is destroyed, so a main window that is already gone is
    // skipped.
    if (returnTo_)
        returnTo_->show();
    event->accept();
}

} // namespace velkarn::editors
