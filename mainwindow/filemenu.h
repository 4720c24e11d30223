#pragma once

#include "recentfiles.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace velkarn::savestate {
class EditSession;
}

namespace velkarn::toolkit {
class MessageBoxes;
}

namespace velkarn::mainwindow {

// The File menu's Open Recent: the files last made current, each a menu item that makes it
// current again; a file that has gone is told and leaves the list.
class RecentMenu final : public QObject {
    Q_OBJECT
public:
    // open makes a file current, while allowed says the window takes commands; folder keeps
    // the list (none: this run only).
    RecentMenu(QMenu& menu, const QString& folder, toolkit::MessageBoxes& messages, QWidget& window,
               std::function<bool()> allowed, std::function<void(const QString&)> open);

    void add(const QString& path);

private:
    void rebuild();
    void choose(const QString& path);

    QMenu& menu_;
    RecentFiles files_;
    toolkit::MessageBoxes& messages_;
    QWidget& window_;
    std::function<bool()> allowed_;
    std::function<void(const QString&)> open_;
};

// Whether the current file has a ".bak" to put back.
[[nodiscard]] bool hasBackup(const QString& path);

// The File menu's Restore Backup: asks, then has the session swap the file and its ".bak"
// (refused when the file no longer holds what the session last read or wrote). Whether the
// file's content changed, so that the windows now show something else.
bool restoreBackupAsked(QWidget& window, toolkit::MessageBoxes& messages, savestate::EditSession& session);

} // namespace velkarn::mainwindow
