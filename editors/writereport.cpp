/*
 * Turns the answer to a write into at most one message box: refused, stale and warned writes show
 * the core's own text, while a write that went through shows the caller's done text, if any.
 */
#include "writereport.h"

#include "toolkit/messageboxes.h"
#include "toolkit/paths.h"

namespace velkarn::editors {

void tellOutcome(QWidget& window, toolkit::MessageBoxes& messages, const savestate::Answer& answer,
                 const savestate::Naming& naming, const QString& done)
{
    using Kind = savestate::Report::Kind;
    const savestate::Report said = savestate::report(answer, naming);
    switch (said.kind) {
    case Kind::Refused:
    case Kind::Stale:
    case Kind::Warned: messages.show(&window, toolkit::fromCore(said.text)); return;
    case Kind::NothingChanged:
    case Kind::Done:
        if (!done.isEmpty())
            messages.show(&window, done);
        return;
    }
}

} // namespace velkarn::editors
