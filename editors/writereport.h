#pragma once

#include "savestate/game/names.h"
#include "savestate/session.h"

#include <QString>

class QWidget;

namespace velkarn::toolkit {
class MessageBoxes;
}

namespace velkarn::editors {

// Tells the user how a write went, in the core's words, the same way in every window; a write
// that went through (changed or not) says done, or nothing when done is empty. Fields are
// named as the window names them.
void tellOutcome(QWidget& window, toolkit::MessageBoxes& messages, const savestate::Answer& answer,
                 const savestate::Naming& naming, const QString& done);

} // namespace velkarn::editors
