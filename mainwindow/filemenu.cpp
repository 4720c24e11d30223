#include "filemenu.h"

#include "savestate/faults/failure.h"
#include "savestate/restore.h"
#include "toolkit/messageboxes.h"
#include "toolkit/paths.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QMenu>

namespace velkarn::mainwindow {

RecentMenu::RecentMenu(QMenu& menu, const QString& folder, toolkit::MessageBoxes& messages, QWidget& window,
                       std::function<bool()> allowed, std::function<void(const QString&)> open)
    : QObject(&menu), menu_(menu), files_(folder), messages_(messages), window_(window), allowed_(std::move(allowed)),
      open_(std::move(open))
{
    menu_.setToolTipsVisible(true);
    rebuild();
}

void RecentMenu::add(const QString& path)
{
    files_.add(path);
    rebuild();
}

void RecentMenu::rebuild()
{
    menu_.clear();
    for (const QString& path : files_.files()) {
        const QFileInfo file(path);
        QString name = file.fileName();
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item = menu_.addAction(name, this, [this, path] { choose(path); });
        item->setToolTip(file.absolutePath());
        item->setData(path);
    }
    menu_.addSeparator();
    QAction* clear = menu_.addAction(QStringLiteral("&Clear List"), this, [this] {
        files_.clear();
        rebuild();
    });
    clear->setObjectName(QStringLiteral("menufilerecentclear"));
    clear->setEnabled(!files_.files().isEmpty());
}

void RecentMenu::choose(const QString& path)
{
    if (!allowed_())
        return;
    if (!QFileInfo::exists(path)) {
        messages_.show(&window_, toolkit::fromCore(savestate::describe(
                                     savestate::Failure{savestate::Fault::Missing, toolkit::localPath(path).string()})));
        files_.remove(path);
        rebuild();
        return;
    }
    open_(path);
}

bool hasBackup(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path + QStringLiteral(".bak")).isFile();
}

std::optional<savestate::OpenState> restoreBackupAsked(QWidget& window, toolkit::MessageBoxes& messages,
                                                       const QString& path, const savestate::Bytes& shown)
{
    const QDateTime made = QFileInfo(path + QStringLiteral(".bak")).lastModified();
    if (!messages.ask(&window, QStringLiteral("Put back the copy made at %1? The current file becomes the backup.")
                                   .arg(made.toString(QStringLiteral("yyyy-MM-dd HH:mm")))))
        return std::nullopt;
    auto restored = savestate::restoreBackup(toolkit::localPath(path), shown);
    if (!restored.ok())
        messages.show(&window, toolkit::fromCore(restored.error()));
    // Every box shows what the file holds now: the backup's values, or, after a refusal,
    // whatever it held instead.
    return std::move(restored.now);
}

} // namespace velkarn::mainwindow
