#pragma once

#include "toolkit/openfiledialog.h"

#include <QList>

namespace velkarn::mainwindow {

// The folders where the emulators Velkarn edits keep their states by default, in this
// order, those that exist for this user: RetroArch, RetroArch as a Flatpak, Mesen 2,
// Snes9x, ZSNES. Read from HOME and XDG_CONFIG_HOME at each call.
[[nodiscard]] QList<toolkit::Shortcut> existingStateFolders();

} // namespace velkarn::mainwindow
