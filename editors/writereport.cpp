#include "writereport.h"

#include "toolkit/messageboxes.h"
#include "toolkit/paths.h"

namespace velkarn::editors {

Written tellOutcome(QWidget& window, toolkit::MessageBoxes& messages,
                    const savestate::Result<savestate::WriteOutcome>& outcome, const savestate::Naming& naming,
                    const QString& done)
{
    if (!outcome) {
        messages.show(&window, toolkit::fromCore(outcome.error(naming)));
        return Written::No;
    }
    if (outcome.value().stale()) {
        messages.show(&window, toolkit::fromCore(savestate::driftMessage(outcome.value().drifted, naming)));
        return Written::No;
    }
    if (outcome.value().warning) {
        messages.show(&window, toolkit::fromCore(savestate::describe(*outcome.value().warning, naming)));
        return Written::WithWarning;
    }
    if (!done.isEmpty())
        messages.show(&window, done);
    return Written::Yes;
}

} // namespace velkarn::editors
