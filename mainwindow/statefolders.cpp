#include "statefolders.h"

#include <QDir>
#include <QFileInfo>

namespace velkarn::mainwindow {

QList<toolkit::Shortcut> existingStateFolders()
{
    const QString home = QDir::homePath();
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = home + QStringLiteral("/.config");
    const QList<toolkit::Shortcut> defaults{
        {QStringLiteral("RetroArch"), config + QStringLiteral("/retroarch/states")},
        {QStringLiteral("RetroArch (Flatpak)"), home + QStringLiteral("/.var/app/org.libretro.RetroArch/config/retroarch/states")},
        {QStringLiteral("Mesen 2"), home + QStringLiteral("/.config/Mesen2/SaveStates")},
        {QStringLiteral("Snes9x"), home + QStringLiteral("/.snes9x/savestate")},
        {QStringLiteral("ZSNES"), home + QStringLiteral("/.zsnes")},
    };
    QList<toolkit::Shortcut> existing;
    for (const toolkit::Shortcut& folder : defaults) {
        if (QFileInfo(folder.folder).isDir())
            existing.append(folder);
    }
    return existing;
}

} // namespace velkarn::mainwindow
