#pragma once

class QWidget;

namespace velkarn::savestate {
class EditSession;
}

namespace velkarn::toolkit {
class MessageBoxes;
} // namespace velkarn::toolkit

namespace velkarn::mainwindow {

// The one test of whether a file is current: it looks at the session's path only. False
// after telling the user to load one.
[[nodiscard]] bool currentFileOrTell(QWidget* window, const savestate::EditSession& session,
                                     toolkit::MessageBoxes& messages);

} // namespace velkarn::mainwindow
