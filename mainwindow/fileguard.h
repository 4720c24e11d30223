#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace velkarn::toolkit {
class MessageBoxes;
class OpenFileDialog;
} // namespace velkarn::toolkit

namespace velkarn::mainwindow {

// The one test of whether a file is current: it looks at the path only. The current file,
// or nothing after telling the user to load one.
[[nodiscard]] std::optional<QString> currentFileOrTell(QWidget* window, const toolkit::OpenFileDialog& dialog,
                                                       toolkit::MessageBoxes& messages);

} // namespace velkarn::mainwindow
