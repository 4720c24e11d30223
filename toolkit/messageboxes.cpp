/*
 * Shows messages, questions and lists as modal Qt dialogs. Each call builds its dialog on the
 * stack, blocks until it is answered and turns the result into a plain value; object names let a
 * dialog be found from outside.
 */
#include "messageboxes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QShortcut>

namespace velkarn::toolkit {

void QtMessageBoxes::show(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(applicationTitle), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("messageBox"));
    // Ctrl+C copies the message, as people know it from Windows, so a fault can be pasted
    // into a report.
    auto* copy = new QShortcut(QKeySequence::Copy, &box);
    // The shortcut is a child of the box, so it goes when the box does.
    QObject::connect(copy, &QShortcut::activated, &box, [text] { QGuiApplication::clipboard()->setText(text); });
    box.exec();
}

bool QtMessageBoxes::ask(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(applicationTitle), text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("questionBox"));
    box.setDefaultButton(QMessageBox::No);
    // Escape and closing the window count as No, so only a chosen Yes returns true.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<int> QtMessageBoxes::choose(QWidget* parent, const QString& title, const QString& label,
                                          const QStringList& items, int current)
{
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("chooseDialog"));
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    // An index outside the list, such as -1, leaves the dialog's own initial selection.
    if (current >= 0 && current < items.size())
        dialog.setTextValue(items.at(current));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The dialog gives back text, not a row, so the items need distinct texts for the index to
    // identify the pick.
    const qsizetype index = items.indexOf(dialog.textValue());
    return index < 0 ? std::nullopt : std::optional<int>(static_cast<int>(index));
}

} // namespace velkarn::toolkit
