#pragma once

#include "savestate/commands.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <span>
#include <vector>

class QWidget;

namespace velkarn::toolkit {
class MessageBoxes;
class ValueBox;
} // namespace velkarn::toolkit

namespace velkarn::editors {

// A window's boxes, each bound to one field of the state, in the window's order. The
// main window's totals and a character window's rows go through the same steps here.
class FieldBoxes {
public:
    struct Bound {
        toolkit::ValueBox* box;
        savestate::SaveField field;
        QString name;          // the box's label, as messages name it
        bool writable = true;  // a shown-only box is never written
    };

    enum class Written { No, Yes, WithWarning };

    FieldBoxes(QWidget& window, toolkit::MessageBoxes& messages) : window_(window), messages_(messages) {}

    void bind(Bound bound) { bound_.push_back(std::move(bound)); }
    [[nodiscard]] std::vector<savestate::SaveField> fields() const;
    [[nodiscard]] toolkit::ValueBox& box(const savestate::SaveField& field) const;

    // Fills every box from the file; the failure when it could not be read.
    [[nodiscard]] std::optional<savestate::Failure> fill(const std::filesystem::path& path);
    // Fills each box that can be read and shows unread in the others, which then know no
    // value from the file; the first failure, if any.
    [[nodiscard]] std::optional<savestate::Failure> fillEach(const std::filesystem::path& path, const QString& unread);
    // Back from another program: the file's values where the user has not typed. Silent:
    // a file that cannot be read now is reported by the next command.
    void refresh(const std::filesystem::path& path);

    // Save and Edit It!: writes the boxes the user changed, as savestate::writeEdits does.
    Written writeChanged(const std::filesystem::path& path, bool backup);

    // Tells the user why a command wrote nothing: a fault (and puts the user back in the
    // box it concerns, among those the command wrote), or a file changed on disk, which
    // the boxes then catch up with. Also tells a warning about a write that went through.
    Written report(const savestate::Result<savestate::WriteOutcome>& outcome,
                   std::span<const savestate::SaveField> edited);

private:
    QWidget& window_;
    toolkit::MessageBoxes& messages_;
    std::vector<Bound> bound_;
};

} // namespace velkarn::editors
