/*
 * Pairs a window's boxes with fields of the state and carries values both ways: held() gives the
 * session the boxes' text, and showValue() puts the file's values into them.
 */
#include "fieldboxes.h"

#include "toolkit/valuebox.h"

#include <algorithm>

namespace velkarn::editors {

void FieldBoxes::bind(toolkit::ValueBox* box, savestate::FieldId field) { bound_.push_back({box, field}); }

// The pointer is good only until the next bind(), which may move the vector's elements.
const FieldBoxes::Bound* FieldBoxes::find(savestate::FieldId field) const
{
    const auto bound = std::find_if(bound_.begin(), bound_.end(), [&](const Bound& b) { return b.field == field; });
    return bound == bound_.end() ? nullptr : &*bound;
}

std::vector<savestate::FieldId> FieldBoxes::fields() const
{
    std::vector<savestate::FieldId> fields;
    fields.reserve(bound_.size());
    for (const Bound& bound : bound_)
        fields.push_back(bound.field);
    return fields;
}

// The field must be bound: find() gives null otherwise, and it is dereferenced untested.
toolkit::ValueBox& FieldBoxes::box(savestate::FieldId field) const { return *find(field)->box; }

std::vector<savestate::Held> FieldBoxes::held() const
{
    std::vector<savestate::Held> held;
    held.reserve(bound_.size());
    for (const Bound& bound : bound_)
        held.push_back({.field = bound.field, .text = bound.box->text().toStdString(), .typed = bound.box->typed()});
    return held;
}

// A field this window doesn't have is ignored.
void FieldBoxes::showValue(savestate::FieldId field, std::optional<int> value)
{
    if (const Bound* bound = find(field))
        bound->box->showFromFile(value ? QString::number(*value) : unread_);
}

void FieldBoxes::tell(const savestate::Answer& answer, const QString& done)
{
    tellOutcome(window_, messages_, answer, naming_, done);
    // Focus moves after the message has been told, and stays put when the answer names no box of
    // this window.
    if (const Bound* bound = answer.focus ? find(*answer.focus) : nullptr)
        toolkit::focusBox(*bound->box);
}

} // namespace velkarn::editors
