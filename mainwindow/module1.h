#pragma once

#include <QString>

class QWidget;

namespace velkarn::toolkit {
class MessageBoxes;
class OpenFileDialog;
} // namespace velkarn::toolkit

namespace velkarn::mainwindow::Module1 {

inline const QString refused = QStringLiteral("None");

// The one test of whether a file is current: it looks at the path only. Returns "None"
// after telling the user to load a file, an empty text otherwise.
[[nodiscard]] QString checkFileLoaded(QWidget* form, const toolkit::OpenFileDialog& dialog,
                                      toolkit::MessageBoxes& messages);

} // namespace velkarn::mainwindow::Module1
