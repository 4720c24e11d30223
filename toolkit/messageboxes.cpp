#include "messageboxes.h"

#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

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

namespace {

// The entry's picture in the size every entry takes, its aspect kept, centred on a plain
// background; a plain one where there is none.
QPixmap choicePixmap(const QImage& picture, const QColor& background)
{
    QPixmap pixmap(choicePictureSize);
    pixmap.fill(background);
    if (!picture.isNull()) {
        const QImage fitted = picture.scaled(choicePictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&pixmap);
        painter.drawImage((choicePictureSize.width() - fitted.width()) / 2,
                          (choicePictureSize.height() - fitted.height()) / 2, fitted);
    }
    return pixmap;
}

} // namespace

std::optional<int> QtMessageBoxes::choose(QWidget* parent, const QString& title, const QString& label,
                                          const QList<Choice>& items, int current)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("chooseDialog"));
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* caption = new QLabel(label, &dialog);
    caption->setWordWrap(true);
    layout->addWidget(caption);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("chooseList"));
    list->setAccessibleName(label);
    caption->setBuddy(list);
    list->setIconSize(choicePictureSize);
    list->setUniformItemSizes(true);
    list->setSpacing(2);
    const QColor placeholder = dialog.palette().color(QPalette::Mid);
    for (const Choice& item : items) {
        auto* entry = new QListWidgetItem(QIcon(choicePixmap(item.picture, placeholder)), item.text, list);
        // A screen reader names the entry by its words, as before the pictures.
        entry->setData(Qt::AccessibleTextRole, item.text);
    }
    // Tall enough for three entries and wide enough for the longest, so none is cut.
    const int rowHeight = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : choicePictureSize.height();
    list->setMinimumSize(list->sizeHintForColumn(0) + 2 * list->frameWidth() + 24,
                         std::min(static_cast<int>(items.size()), 3) * (rowHeight + 4) + 2 * list->frameWidth());
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    if (current >= 0 && current < items.size())
        list->setCurrentRow(current);
    list->setFocus();
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0)
        return std::nullopt;
    return list->currentRow();
}

void QtMessageBoxes::showPicture(QWidget* parent, const QString& title, const QString& description,
                                 const QImage& picture)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("pictureDialog"));
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* shown = new QLabel(&dialog);
    shown->setObjectName(QStringLiteral("picture"));
    // Twice its size, each pixel a square of four: a screen of 256 columns is small today.
    shown->setPixmap(QPixmap::fromImage(picture.scaled(picture.size() * 2, Qt::KeepAspectRatio, Qt::FastTransformation)));
    shown->setAccessibleName(description);
    shown->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(shown, 0, Qt::AlignCenter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.exec();
}

} // namespace velkarn::toolkit
