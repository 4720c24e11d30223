#include "writereport.h"

#include "toolkit/messageboxes.h"
#include "toolkit/paths.h"

namespace velkarn::editors {

Written tellOutcome(QWidget& window, toolkit::MessageBoxes& messages, const savestate::Answer& answer,
                    const savestate::Naming& naming, const QString& done)
{
    if (answer.failure) {
        messages.show(&window, toolkit::fromCore(savestate::describe(*answer.failure, naming)));
        return Written::No;
    }
    if (answer.stale()) {
        messages.show(&window, toolkit::fromCore(savestate::driftMessage(answer.drifted, naming)));
        return Written::No;
    }
    if (answer.warning) {
        messages.show(&window, toolkit::fromCore(savestate::describe(*answer.warning, naming)));
        return Written::WithWarning;
    }
    if (!done.isEmpty())
        messages.show(&window, done);
    return Written::Yes;
}

} // namespace velkarn::editors
