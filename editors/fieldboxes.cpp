/*
 * Ties a window's value boxes to fields of the state, so that an edit session can read and fill
 * them by key without knowing the widgets. Binding comes first and sets the order in which fields
 * and held texts are listed.
 */
#include "fieldboxes.h"

#include "toolkit/valuebox.h"

#include <algorithm>

namespace velkarn::editors {

void FieldBoxes::bind(toolkit::ValueBox* box, const savestate::SaveField& field)
{
    // The box is kept as a plain pointer and stays the window's to delete; the key is worked out
    // once, for the lookups by key below.
    bound_.push_back({box, field, savestate::keyOf(field)});
}

std::vector<savestate::SaveField> FieldBoxes::fields() const
{
    std::vector<savestate::SaveField> fields;
    fields.reserve(bound_.size());
    for (const Bound& bound : bound_)
        fields.push_back(bound.field);
    return fields;
}

// The field must have been bound: the search result is dereferenced without a test.
toolkit::ValueBox& FieldBoxes::box(const savestate::SaveField& field) const
{
    return *std::find_if(bound_.begin(), bound_.end(), [&](const Bound& b) { return b.field == field; })->box;
}

std::vector<savestate::Held> FieldBoxes::held() const
{
    std::vector<savestate::Held> held;
    held.reserve(bound_.size());
    for (const Bound& bound : bound_)
        held.push_back({.key = bound.key, .text = bound.box->text().toStdString(), .typed = bound.box->typed()});
    return held;
}

void FieldBoxes::display(const std::vector<savestate::ShownValue>& values)
{
    for (const auto& [shownKey, value] : values) {
        // Named apart: Clang before 16 does not let a lambda capture a structured binding.
        const std::string& key = shownKey;
        const auto bound = std::find_if(bound_.begin(), bound_.end(), [&](const Bound& b) { return b.key == key; });
        // A key with no box in this window is passed over.
        if (bound != bound_.end())
            bound->box->showFromFile(value ? QString::number(*value) : unread_);
    }
}

void FieldBoxes::tell(const savestate::Answer& answer, const QString& done)
{
    // The message comes before the focus moves, so the person returns from it to the box at issue.
    tellOutcome(window_, messages_, answer, naming_, done);
    if (answer.focus) {
        const auto bound = std::find_if(bound_.begin(), bound_.end(), [&](const Bound& b) { return b.key == *answer.focus; });
        if (bound != bound_.end())
            toolkit::focusBox(*bound->box);
    }
}

} // namespace velkarn::editors
