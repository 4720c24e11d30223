#pragma once

#include "savestate/game/names.h"
#include "savestate/session.h"

#include <QString>

class QWidget;

namespace velkarn::toolkit {
class MessageBoxes;
}

namespace velkarn::editors {

enum class Written { No, Yes, WithWarning };

// Tells the user how a write went, the same way in every window: why it wrote nothing (a
// fault, or a file that changed on disk), a warning about a write that went through, or
// done (done says nothing when empty). Fields are named as the window names them.
Written tellOutcome(QWidget& window, toolkit::MessageBoxes& messages, const savestate::Answer& answer,
                    const savestate::Naming& naming, const QString& done);

} // namespace velkarn::editors
