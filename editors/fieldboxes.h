#pragma once

#include "savestate/game/names.h"
#include "savestate/session.h"
#include "writereport.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace velkarn::toolkit {
class MessageBoxes;
class ValueBox;
} // namespace velkarn::toolkit

namespace velkarn::editors {

// A window's boxes, each bound to one field of the state, in the window's order:
// the window's view of the edit session. The main window's totals and a character window's
// rows go through the same steps here; what they mean is the session's to decide.
class FieldBoxes : public savestate::SessionView {
public:
    // naming: how the window's messages call its fields. unread: what a box shows where the
    // file gave no value.
    FieldBoxes(QWidget& window, toolkit::MessageBoxes& messages, savestate::Naming naming, Reads reads,
               QString unread = {})
        : window_(window), messages_(messages), naming_(naming), reads_(reads), unread_(std::move(unread))
    {
    }

    void bind(toolkit::ValueBox* box, savestate::FieldId field);
    [[nodiscard]] std::vector<savestate::FieldId> fields() const;
    [[nodiscard]] toolkit::ValueBox& box(savestate::FieldId field) const;
    [[nodiscard]] const savestate::Naming& naming() const { return naming_; }

    [[nodiscard]] Reads reads() const override { return reads_; }
    [[nodiscard]] std::vector<savestate::Held> held() const override;
    void showValue(savestate::FieldId field, std::optional<int> value) override;

    // Tells how a command went and puts the person back in the box it names.
    void tell(const savestate::Answer& answer, const QString& done);

private:
    struct Bound {
        toolkit::ValueBox* box;
        savestate::FieldId field;
    };
    [[nodiscard]] const Bound* find(savestate::FieldId field) const;

    QWidget& window_;
    toolkit::MessageBoxes& messages_;
    savestate::Naming naming_;
    Reads reads_;
    QString unread_;
    std::vector<Bound> bound_;
};

} // namespace velkarn::editors
