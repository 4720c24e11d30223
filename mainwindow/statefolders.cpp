/*
 * Builds the list anew at each call: places that name a folder are sorted by preference, joined to
 * the home or configuration folder, and kept if a directory is there.
 */
#include "statefolders.h"

#include "toolkit/paths.h"

#include "savestate/formats/places.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace velkarn::mainwindow {

QList<toolkit::Shortcut> existingStateFolders()
{
    const QString home = QDir::homePath();
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = home + QStringLiteral("/.config");
    std::vector<savestate::formats::StateFolder> folders;
    for (const auto& place : savestate::formats::statePlaces()) {
        if (place.folder)
            folders.push_back(*place.folder);
    }
    // std::sort promises no order between equals, so the preferences must differ for the list's
    // order to be fixed.
    std::sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a.preference < b.preference; });
    const auto text = [](std::string_view s) { return toolkit::fromCore(s); };
    QList<toolkit::Shortcut> existing;
    for (const auto& folder : folders) {
        const QString base = folder.under == savestate::formats::StateFolder::Under::Config ? config : home;
        const toolkit::Shortcut shortcut{text(folder.label), base + QLatin1Char('/') + text(folder.folder)};
        if (QFileInfo(shortcut.folder).isDir())
            existing.append(shortcut);
    }
    return existing;
}

} // namespace velkarn::mainwindow
