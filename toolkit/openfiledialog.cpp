#include "openfiledialog.h"

#include "words.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <QStandardItemModel>
#include <QUrl>

namespace velkarn::toolkit {

namespace {

// Patterns come ";"-separated, as the filters were first written; the dialog wants spaces.
// "*.*" meant every file there; here it would hide files without an extension.
QString portablePattern(const QString& patterns)
{
    QStringList portable;
    for (const QString& pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        portable.append(pattern.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : pattern.trimmed());
    return portable.join(QLatin1Char(' '));
}

// Qt's side bar names a folder by its last part ("states", twice), and names it so again
// whenever the folder model refreshes; the labels are put back each time.
void relabel(QStandardItemModel& model, const QList<Shortcut>& shortcuts)
{
    // Qt keeps each entry's address in this role.
    constexpr int urlRole = Qt::UserRole + 1;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStandardItem* item = model.item(row);
        const QString folder = QDir::cleanPath(item->data(urlRole).toUrl().toLocalFile());
        for (const Shortcut& shortcut : shortcuts) {
            if (QDir::cleanPath(shortcut.folder) != folder)
                continue;
            if (item->text() != shortcut.label)
                item->setText(shortcut.label);
            if (item->data(Qt::AccessibleTextRole).toString() != shortcut.label)
                item->setData(shortcut.label, Qt::AccessibleTextRole);
        }
    }
}

void addShortcuts(QFileDialog& dialog, const QList<Shortcut>& shortcuts)
{
    if (shortcuts.isEmpty())
        return;
    QList<QUrl> urls = dialog.sidebarUrls();
    for (const Shortcut& shortcut : shortcuts)
        urls.append(QUrl::fromLocalFile(shortcut.folder));
    dialog.setSidebarUrls(urls);
    auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* model = sidebar ? qobject_cast<QStandardItemModel*>(sidebar->model()) : nullptr;
    if (!model)
        return;
    relabel(*model, shortcuts);
    QObject::connect(model, &QStandardItemModel::dataChanged, &dialog,
                     [model, shortcuts] { relabel(*model, shortcuts); });
    QObject::connect(model, &QStandardItemModel::rowsInserted, &dialog,
                     [model, shortcuts] { relabel(*model, shortcuts); });
}

} // namespace

OpenRequest OpenFileDialog::request() const
{
    OpenRequest request;
    const QStringList parts = filter_.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // The label stays exactly as written; the pattern goes in a trailing pair of
        // parentheses, which the dialog matches against and keeps out of sight.
        request.nameFilters.append(parts[i] + QStringLiteral(" (") + portablePattern(parts[i + 1]) + QLatin1Char(')'));
    }
    if (!request.nameFilters.isEmpty())
        request.selectedFilter = request.nameFilters.first();

    const QFileInfo current(fileName_);
    if (!fileName_.isEmpty() && current.absoluteDir().exists()) {
        request.folder = current.absolutePath();
        request.fileName = current.absoluteFilePath();
    } else if (!startFolder_.isEmpty() && QDir(startFolder_).exists()) {
        request.folder = startFolder_;
    } else {
        request.folder = QDir::homePath();
    }
    request.shortcuts = shortcuts_;
    return request;
}

bool OpenFileDialog::showOpen(QWidget* parent)
{
    const std::optional<QString> chosen = prompt_.choose(parent, request());
    if (!chosen || chosen->isEmpty())
        return false;
    fileName_ = *chosen;
    return true;
}

void QtFilePrompt::configure(QFileDialog& dialog, const OpenRequest& request)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDirectory(request.folder);
    dialog.setNameFilters(request.nameFilters);
    dialog.selectNameFilter(request.selectedFilter);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    addShortcuts(dialog, request.shortcuts);
}

std::optional<QString> QtFilePrompt::choose(QWidget* parent, const OpenRequest& request)
{
    QFileDialog dialog(parent, tr("Open"));
    configure(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace velkarn::toolkit
