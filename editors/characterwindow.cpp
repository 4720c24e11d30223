#include "characterwindow.h"

#include "presentation/gradient.h"
#include "presentation/readablelabels.h"
#include "savestate/openstate.h"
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
      returnTo_(returnTo), boxes_(*this, messages, savestate::Naming{savestate::Naming::Style::Window, entry.character})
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
        connect(edit, &QLineEdit::returnPressed, this, [this] { editIt(); });
        // Experience is shown, never written.
        const auto field = savestate::rowField(entry.character, row.row);
        boxes_.bind({edit, field, row.row != savestate::Row::Experience});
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
    connect(command1, &QPushButton::clicked, this, [this] { editIt(); });
    connect(command2, &QPushButton::clicked, this, [this] { maxHpFp(); });
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, [this] { editIt(); });
    // Like Cancel in a dialog: typing not yet written goes with the window.
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this, &QWidget::close);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && isVisible())
            refresh();
    });

    toolkit::setClientSize(*this, widthTwips, heightTwips);
    toolkit::centerOnScreen(*this);
    showFile();
}

QString CharacterWindow::labelText(const RowEntry& row) const
{
    return QString::fromStdString(savestate::rowLabel(entry_.character, row.row));
}

toolkit::ValueBox& CharacterWindow::box(savestate::Row row) const
{
    return boxes_.box(savestate::rowField(entry_.character, row));
}

void CharacterWindow::showFile()
{
    presentation::gradient::paintGradient(*this, entry_.colours);
    presentation::makeLabelsReadable(*this);
    // On failure the boxes stay empty rather than show numbers the file does not hold.
    if (const auto failure = boxes_.fill(savestate::OpenState::open(toolkit::localPath(path_))))
        messages_.show(this, toolkit::fromCore(savestate::describe(*failure, boxes_.naming())));
}

void CharacterWindow::refresh() { boxes_.refresh(savestate::OpenState::open(toolkit::localPath(path_))); }

void CharacterWindow::editIt() { boxes_.writeChanged(toolkit::localPath(path_), backup_, QStringLiteral("Cheated!")); }

void CharacterWindow::maxHpFp()
{
    using savestate::Row;
    constexpr int fullFp = 99;
    const auto field = [&](Row row) { return savestate::rowField(entry_.character, row); };
    // HP takes the maximum the user saw, so the write rests on it too: a maximum that
    // changed behind the window refuses the write.
    savestate::Edit edit;
    edit.values = {{field(Row::HP), boxes_.shown().at(field(Row::AvailableHP)).value_or(0)},
                   {field(Row::PartyFP), fullFp},
                   {field(Row::PartyAvailableFP), fullFp}};
    edit.restsOn = {field(Row::AvailableHP)};
    boxes_.write(toolkit::localPath(path_), edit, backup_, QStringLiteral("Cheated!"));
}

void CharacterWindow::closeEvent(QCloseEvent* event)
{
    if (returnTo_)
        returnTo_->show();
    event->accept();
}

} // namespace velkarn::editors
