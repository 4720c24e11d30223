#pragma once

#include "savestate/edit.h"
#include "savestate/game/names.h"
#include "savestate/openstate.h"
#include "writereport.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

class QWidget;

namespace velkarn::toolkit {
class MessageBoxes;
class ValueBox;
} // namespace velkarn::toolkit

namespace velkarn::editors {

// A window's boxes, each bound to one field of the state, in the window's order, and what
// the window showed in them. The main window's totals and a character window's rows go
// through the same steps here.
class FieldBoxes {
public:
    struct Bound {
        toolkit::ValueBox* box;
        savestate::SaveField field;
        bool writable = true; // a shown-only box is never written
    };

    // naming: how the window's messages call its fields.
    FieldBoxes(QWidget& window, toolkit::MessageBoxes& messages, savestate::Naming naming)
        : window_(window), messages_(messages), naming_(naming)
    {
    }

    void bind(Bound bound) { bound_.push_back(bound); }
    [[nodiscard]] std::vector<savestate::SaveField> fields() const;
    [[nodiscard]] toolkit::ValueBox& box(const savestate::SaveField& field) const;
    [[nodiscard]] const savestate::Shown& shown() const { return shown_; }
    [[nodiscard]] const savestate::Naming& naming() const { return naming_; }

    // Fills every box from the state; the failure when it could not be read.
    [[nodiscard]] std::optional<savestate::Failure> fill(const savestate::OpenState& state);
    // Fills each box that can be read and shows unread in the others, which then show no
    // value from the file; the first failure, if any.
    [[nodiscard]] std::optional<savestate::Failure> fillEach(const savestate::OpenState& state, const QString& unread);
    // Back from another program: the file's values where the user has not typed; a box with
    // typing keeps what it showed, so the next command still sees that the file moved under
    // the user's change. Silent: a file that cannot be read now is told by the next command.
    void refresh(const savestate::OpenState& state);

    // Save and Edit It!: writes the boxes the user changed, each parsed at the box.
    struct Outcome {
        Written written = Written::No;
        std::optional<savestate::OpenState> now; // the file as the write left it, when it wrote
    };
    Outcome writeChanged(const std::filesystem::path& path, bool backup, const QString& done);
    // Writes an edit of the window's own over what its boxes showed (Max HP/FP).
    Outcome write(const std::filesystem::path& path, const savestate::Edit& edit, bool backup, const QString& done);

private:
    [[nodiscard]] bool changed(const Bound& bound) const;
    void showValue(const Bound& bound, int value);
    Outcome finish(const savestate::Result<savestate::WriteOutcome>& outcome,
                   const std::vector<savestate::SaveField>& written, const QString& done);

    QWidget& window_;
    toolkit::MessageBoxes& messages_;
    savestate::Naming naming_;
    std::vector<Bound> bound_;
    savestate::Shown shown_;
};

} // namespace velkarn::editors
