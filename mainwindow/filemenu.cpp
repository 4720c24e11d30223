/*
 * Keeps the recent-files menu in step with its stored list, and swaps a file with its backup on
 * request. Changes to the list are followed by a full rebuild of the menu, whose items carry their
 * paths into choose(), which opens a file only if it still exists. Restoring asks first, then
 * leaves the swap itself to the session.
 */
#include "filemenu.h"

#include "toolkit/words.h"
#include "savestate/faults/failure.h"
#include "savestate/files/wholefile.h"
#include "savestate/session.h"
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
        // Doubled because a menu reads a single ampersand as a mnemonic mark: R&D.zst goes in as
        // R&&D.zst and appears as R&D.zst.
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item = menu_.addAction(name, this, [this, path] { choose(path); });
        item->setToolTip(file.absolutePath());
        item->setData(path);
    }
    menu_.addSeparator();
    QAction* clear = menu_.addAction(toolkit::tr("&Clear List"), this, [this] {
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

namespace {

QString backupOf(const QString& path)
{
    return toolkit::pathText(savestate::backupPath(toolkit::localPath(path)));
}

} // namespace

// isFile() also turns down a folder that happens to bear the backup's name.
bool hasBackup(const QString& path) { return !path.isEmpty() && QFileInfo(backupOf(path)).isFile(); }

bool restoreBackupAsked(QWidget& window, toolkit::MessageBoxes& messages, savestate::EditSession& session)
{
    // Read before the question, so that the user sees how old the copy is before agreeing to the
    // swap.
    const QDateTime made = QFileInfo(backupOf(toolkit::pathText(session.path()))).lastModified();
    if (!messages.ask(&window, toolkit::tr("Put back the copy made at %1? The current file becomes the backup.")
                                   .arg(made.toString(QStringLiteral("yyyy-MM-dd HH:mm")))))
        return false;
    // Every window shows what the file holds now: the backup's values, or, after a refusal,
    // whatever it held instead.
    const auto restored = session.restoreBackup();
    if (!restored.ok())
        messages.show(&window, toolkit::fromCore(restored.error()));
    // Separate from ok(): after a refusal the message is shown, and the result still depends on
    // whether the session's answer carries a value in now.
    return restored.now.has_value();
}

} // namespace velkarn::mainwindow
