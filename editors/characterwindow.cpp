#include "characterwindow.h"

#include "presentation/alldec.h"
#include "presentation/readablelabels.h"
#include "savestate/commands.h"
#include "savestate/textform.h"
#include "toolkit/font.h"
#include "toolkit/messageboxes.h"
#include "toolkit/paths.h"
#include "toolkit/accessibility.h"
#include "toolkit/twips.h"
#include "toolkit/valuebox.h"
#include "toolkit/windowgeometry.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>


namespace velkarn::editors {

namespace {

constexpr int labelLeft = 120;
constexpr int labelWidth = 2175;
constexpr int labelHeight = 255;
constexpr int labelDrop = 120;
constexpr int labelGap = 3; // pixels kept clear between a label's text and the box over its end
constexpr int boxLeft = 1680;
constexpr int boxWidth = 1575;
constexpr int boxHeight = 285;
constexpr toolkit::TwipsRect maxButton{120, 4200, 1455, 375};
constexpr toolkit::TwipsRect editButton{1800, 4200, 1455, 375};

} // namespace

CharacterWindow::CharacterWindow(const CharacterEntry& entry, QString path, bool backup, toolkit::MessageBoxes& messages,
                                 QWidget* returnTo)
    : toolkit::PersistentCanvas(returnTo), entry_(entry), path_(std::move(path)), backup_(backup), messages_(messages),
      returnTo_(returnTo), boxes_(*this, messages)
{
    setWindowFlag(Qt::Window);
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

        auto* edit = new toolkit::ValueBox(this);
        edit->setObjectName(QStringLiteral("Text%1").arg(row.textNumber));
        edit->setAccessibleName(label->text());
        label->setBuddy(edit);
        toolkit::place(*edit, {boxLeft, row.top, boxWidth, boxHeight});
        connect(edit, &QLineEdit::returnPressed, this, [this] { Command1_Click(); });
        // Experience is shown, never written.
        const auto field = savestate::rowField(entry.character, row.row);
        boxes_.bind({edit, field, label->text(), row.row != savestate::Row::Experience});
    }
    QLineEdit& experience = box(savestate::Row::Experience);
    experience.setReadOnly(true);
    QPalette face = experience.palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    experience.setPalette(face);

    auto* command2 = new QPushButton(QStringLiteral("Max HP/FP"), this);
    command2->setObjectName(QStringLiteral("Command2"));
    toolkit::place(*command2, maxButton);
    auto* command1 = new QPushButton(QStringLiteral("Edit It!"), this);
    command1->setObjectName(QStringLiteral("Command1"));
    toolkit::place(*command1, editButton);
    connect(command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, [this] { Command1_Click(); });
    // Like Cancel in a dialog: typing not yet written goes with the window.
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this, &QWidget::close);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && isVisible())
            boxes_.refresh(toolkit::localPath(path_));
    });

    toolkit::setClientSize(*this, widthTwips, heightTwips);
    toolkit::centerOnScreen(*this);
    Form_Load();
}

QString CharacterWindow::labelText(const RowEntry& row) const
{
    QString text = QLatin1String(entry_.caption) + QLatin1Char(' ');
    if (row.usesAvailableWord)
        text += QLatin1String(entry_.availableWord) + QLatin1Char(' ');
    return text + QLatin1String(row.word);
}

QString CharacterWindow::rowLabel(savestate::Row row) const { return labelText(rows[static_cast<std::size_t>(row)]); }

toolkit::ValueBox& CharacterWindow::box(savestate::Row row) const
{
    return boxes_.box(savestate::rowField(entry_.character, row));
}

void CharacterWindow::tell(const QString& text) { messages_.show(this, text); }

void CharacterWindow::Form_Load()
{
    presentation::AllDec::paintGradient(*this, entry_.colours);
    presentation::makeLabelsReadable(*this);
    // On failure the boxes stay empty rather than show numbers the file does not hold.
    if (const auto failure = boxes_.fill(toolkit::localPath(path_)))
        tell(toolkit::fromCore(savestate::describe(*failure)));
}

void CharacterWindow::Command1_Click()
{
    if (boxes_.writeChanged(toolkit::localPath(path_), backup_) == FieldBoxes::Written::Yes)
        tell(QStringLiteral("Cheated!"));
}

void CharacterWindow::Command2_Click()
{
    using savestate::Row;
    const savestate::RefillShown shown{box(Row::HP).known(), box(Row::AvailableHP).known(),
                                       box(Row::PartyFP).known(), box(Row::PartyAvailableFP).known()};
    const savestate::RefillNames names{rowLabel(Row::HP).toStdString(), rowLabel(Row::AvailableHP).toStdString(),
                                       rowLabel(Row::PartyFP).toStdString(),
                                       rowLabel(Row::PartyAvailableFP).toStdString()};
    const auto outcome = savestate::refillHpFp(toolkit::localPath(path_), entry_.character,
                                               savestate::characterBlock(entry_.character), shown, names, backup_);
    const FieldBoxes::Written written = boxes_.report(outcome, {});
    if (written == FieldBoxes::Written::No)
        return;
    const auto& values = outcome.value().written;
    box(Row::HP).fill(values[0]);
    box(Row::PartyFP).fill(values[1]);
    box(Row::PartyAvailableFP).fill(values[2]);
    if (written == FieldBoxes::Written::Yes)
        tell(QStringLiteral("Cheated!"));
}

void CharacterWindow::closeEvent(QCloseEvent* event)
{
    Form_QueryUnload();
    event->accept();
}

void CharacterWindow::Form_QueryUnload()
{
    if (returnTo_)
        returnTo_->show();
}

} // namespace velkarn::editors
