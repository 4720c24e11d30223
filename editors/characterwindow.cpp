#include "characterwindow.h"

#include "presentation/alldec.h"
#include "savestate/commands.h"
#include "savestate/textform.h"
#include "toolkit/font.h"
#include "toolkit/messageboxes.h"
#include "toolkit/paths.h"
#include "toolkit/twips.h"
#include "toolkit/windowgeometry.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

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
    setFont(toolkit::standardFont());

    for (const RowEntry& row : rows) {
        auto* label = new QLabel(labelText(row), this);
        label->setObjectName(QStringLiteral("Label%1").arg(row.labelNumber));
        toolkit::place(*label, {labelLeft, row.top + labelDrop, labelWidth, labelHeight});
        toolkit::condenseToFit(*label, toolkit::pixels(boxLeft - labelLeft) - labelGap);

        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Text%1").arg(row.textNumber));
        edit->setAccessibleName(label->text());
        label->setBuddy(edit);
        toolkit::place(*edit, {boxLeft, row.top, boxWidth, boxHeight});
        boxes_[static_cast<std::size_t>(row.row)] = edit;
    }
    QLineEdit& experience = box(savestate::Row::Experience);
    experience.setReadOnly(true);
    QPalette face = experience.palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    experience.setPalette(face);

    command2_ = new QPushButton(QStringLiteral("Max HP/FP"), this);
    command2_->setObjectName(QStringLiteral("Command2"));
    toolkit::place(*command2_, maxButton);
    command1_ = new QPushButton(QStringLiteral("Edit It!"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    toolkit::place(*command1_, editButton);
    connect(command1_, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(command2_, &QPushButton::clicked, this, [this] { Command2_Click(); });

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

QLineEdit& CharacterWindow::box(savestate::Row row) const { return *boxes_[static_cast<std::size_t>(row)]; }

void CharacterWindow::tell(const QString& text) { messages_.show(this, text); }

void CharacterWindow::Form_Load()
{
    presentation::AllDec::paintGradient(*this, entry_.colours);
    const auto block = savestate::characterBlock(entry_.block);
    const auto values = savestate::readFields(toolkit::localPath(path_), block);
    if (!values) {
        // The boxes stay empty rather than show numbers the file does not hold.
        tell(toolkit::fromCore(values.error()));
        return;
    }
    for (std::size_t i = 0; i < block.size(); ++i)
        boxes_[i]->setText(QString::fromStdString(savestate::format(values.value()[i])));
}

void CharacterWindow::Command1_Click()
{
    const auto block = savestate::characterBlock(entry_.block);
    std::vector<savestate::TextField> texts;
    texts.reserve(block.size());
    for (const RowEntry& row : rows) {
        const auto index = static_cast<std::size_t>(row.row);
        texts.push_back({labelText(row).toStdString(), boxes_[index]->text().toStdString(), block[index]});
    }
    if (auto written = savestate::writeTexts(toolkit::localPath(path_), texts, backup_); !written) {
        tell(toolkit::fromCore(written.error()));
        return;
    }
    tell(QStringLiteral("Cheated!"));
}

void CharacterWindow::Command2_Click()
{
    const auto refilled = savestate::refillHpFp(toolkit::localPath(path_), entry_.block, backup_);
    if (!refilled) {
        tell(toolkit::fromCore(refilled.error()));
        return;
    }
    box(savestate::Row::HP).setText(QString::fromStdString(savestate::format(refilled.value().hp)));
    box(savestate::Row::PartyFP).setText(QString::fromStdString(savestate::format(refilled.value().fp)));
    box(savestate::Row::PartyAvailableFP).setText(QString::fromStdString(savestate::format(refilled.value().availableFp)));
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
