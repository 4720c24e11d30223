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

#include <vector>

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
      returnTo_(returnTo)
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
        boxes_[static_cast<std::size_t>(row.row)] = edit;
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
            rereadFields();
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

toolkit::ValueBox& CharacterWindow::box(savestate::Row row) const { return *boxes_[static_cast<std::size_t>(row)]; }

void CharacterWindow::tell(const QString& text) { messages_.show(this, text); }

void CharacterWindow::Form_Load()
{
    presentation::AllDec::paintGradient(*this, entry_.colours);
    presentation::makeLabelsReadable(*this);
    const auto block = savestate::characterBlock(entry_.character);
    const auto values = savestate::readFields(toolkit::localPath(path_), block);
    if (!values) {
        // The boxes stay empty rather than show numbers the file does not hold.
        tell(toolkit::fromCore(values.error()));
        return;
    }
    for (std::size_t i = 0; i < block.size(); ++i)
        boxes_[i]->fill(values.value()[i]);
}

void CharacterWindow::rereadFields()
{
    // Silent: a file that cannot be read now is reported by the next command.
    const auto values = savestate::readFields(toolkit::localPath(path_), savestate::characterBlock(entry_.character));
    if (!values)
        return;
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        boxes_[i]->refresh(values.value()[i]);
}

bool CharacterWindow::reportUnwritten(const savestate::Result<savestate::WriteOutcome>& outcome,
                                      std::span<toolkit::ValueBox* const> edited)
{
    if (!outcome) {
        const QString message = toolkit::fromCore(outcome.error());
        tell(message);
        toolkit::focusNamedBox(message, edited);
        return true;
    }
    if (outcome.value().stale()) {
        toolkit::rememberAll(boxes_, outcome.value().current);
        tell(toolkit::fromCore(savestate::driftMessage(outcome.value().drifted)));
        return true;
    }
    return false;
}

void CharacterWindow::Command1_Click()
{
    const auto block = savestate::characterBlock(entry_.character);
    std::vector<savestate::BoxEdit> edits;
    std::vector<toolkit::ValueBox*> edited;
    for (const RowEntry& row : rows) {
        const auto index = static_cast<std::size_t>(row.row);
        toolkit::ValueBox* edit = boxes_[index];
        // Experience is shown, never written.
        if (row.row == savestate::Row::Experience || !edit->changed())
            continue;
        edits.push_back({labelText(row).toStdString(), block[index], edit->known(), edit->text().toStdString()});
        edited.push_back(edit);
    }
    const auto outcome = savestate::writeEdits(toolkit::localPath(path_), block, edits, backup_);
    if (reportUnwritten(outcome, edited))
        return;
    for (std::size_t i = 0; i < edited.size(); ++i)
        edited[i]->fill(outcome.value().written[i]);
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
    if (reportUnwritten(outcome, {}))
        return;
    const auto& written = outcome.value().written;
    box(Row::HP).fill(written[0]);
    box(Row::PartyFP).fill(written[1]);
    box(Row::PartyAvailableFP).fill(written[2]);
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
