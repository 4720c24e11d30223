/*
 * Gates a command on the session having a file: without one it shows the load message and returns
 * false.
 */
#include "fileguard.h"

#include "toolkit/words.h"
#include "toolkit/messageboxes.h"
#include "savestate/session.h"

namespace velkarn::mainwindow {

bool currentFileOrTell(QWidget* window, const savestate::EditSession& session, toolkit::MessageBoxes& messages)
{
    if (!session.hasFile()) {
        messages.show(window, toolkit::tr("Load a file first!"));
        return false;
    }
    return true;
}

} // namespace velkarn::mainwindow
