#include "fileguard.h"

#include "toolkit/messageboxes.h"
#include "toolkit/openfiledialog.h"

namespace velkarn::mainwindow {

std::optional<QString> currentFileOrTell(QWidget* window, const toolkit::OpenFileDialog& dialog,
                                         toolkit::MessageBoxes& messages)
{
    if (dialog.fileName().isEmpty()) {
        messages.show(window, QStringLiteral("Load a file first!"));
        return std::nullopt;
    }
    return dialog.fileName();
}

} // namespace velkarn::mainwindow
