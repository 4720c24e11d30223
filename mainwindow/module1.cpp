/*
 * Guards commands that need a current file: an empty dialog path brings up a message and the
 * refusal text, and no file is opened to decide.
 */
#include "module1.h"

#include "toolkit/messageboxes.h"
#include "toolkit/openfiledialog.h"

namespace velkarn::mainwindow::Module1 {

QString checkFileLoaded(QWidget* form, const toolkit::OpenFileDialog& dialog, toolkit::MessageBoxes& messages)
{
    if (dialog.FileName().isEmpty()) {
        messages.show(form, QStringLiteral("Load a file first!"));
        return refused;
    }
    return {};
}

} // namespace velkarn::mainwindow::Module1
