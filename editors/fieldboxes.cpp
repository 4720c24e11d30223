#include "fieldboxes.h"

#include "savestate/textform.h"
#include "toolkit/messageboxes.h"
#include "toolkit/paths.h"
#include "toolkit/valuebox.h"

#include <algorithm>

namespace velkarn::editors {

std::vector<savestate::SaveField> FieldBoxes::fields() const
{
    std::vector<savestate::SaveField> fields;
    fields.reserve(bound_.size());
    for (const Bound& bound : bound_)
        fields.push_back(bound.field);
    return fields;
}

toolkit::ValueBox& FieldBoxes::box(const savestate::SaveField& field) const
{
    return *std::find_if(bound_.begin(), bound_.end(), [&](const Bound& b) { return b.field == field; })->box;
}

bool FieldBoxes::changed(const Bound& bound) const
{
    // The text differs from the value shown, or, with no value shown, the user typed.
    const auto shown = shown_.at(bound.field);
    return shown ? bound.box->text() != QString::number(*shown) : bound.box->typed();
}

void FieldBoxes::showValue(const Bound& bound, int value)
{
    shown_.show(bound.field, value);
    bound.box->showFromFile(QString::number(value));
}

std::optional<savestate::Failure> FieldBoxes::fill(const savestate::OpenState& state)
{
    const auto values = state.read(fields());
    if (!values) {
        for (const Bound& bound : bound_)
            shown_.show(bound.field, std::nullopt);
        return values.failure();
    }
    for (std::size_t i = 0; i < bound_.size(); ++i)
        showValue(bound_[i], values.value()[i]);
    return std::nullopt;
}

std::optional<savestate::Failure> FieldBoxes::fillEach(const savestate::OpenState& state, const QString& unread)
{
    std::optional<savestate::Failure> fault = state.refusal();
    for (const Bound& bound : bound_) {
        const auto value = state.read(bound.field);
        if (value) {
            showValue(bound, value.value());
            continue;
        }
        shown_.show(bound.field, std::nullopt);
        bound.box->showFromFile(unread);
        if (!fault)
            fault = value.failure();
    }
    return fault;
}

void FieldBoxes::refresh(const savestate::OpenState& state)
{
    const auto values = state.read(fields());
    if (!values)
        return;
    for (std::size_t i = 0; i < bound_.size(); ++i) {
        if (!changed(bound_[i]))
            showValue(bound_[i], values.value()[i]);
    }
}

FieldBoxes::Outcome FieldBoxes::writeChanged(const std::filesystem::path& path, bool backup, const QString& done)
{
    savestate::Edit edit;
    std::vector<savestate::SaveField> edited;
    std::optional<savestate::Failure> mistyped;
    for (const Bound& bound : bound_) {
        if (!bound.writable || !changed(bound))
            continue;
        edited.push_back(bound.field);
        const auto value = savestate::parse(bound.box->text().toStdString(), bound.field);
        if (!value) {
            if (!mistyped)
                mistyped = value.failure();
            continue;
        }
        edit.values.push_back({bound.field, value.value()});
    }
    if (mistyped) {
        // A file that cannot be written is the news before a box left empty because of it:
        // one open says which it is.
        const auto state = savestate::OpenState::open(path);
        const auto fits = state.holdsAll(fields());
        const savestate::Failure failure = fits ? *mistyped : fits.failure();
        messages_.show(&window_, toolkit::fromCore(savestate::describe(failure, naming_)));
        if (failure.field && std::find(edited.begin(), edited.end(), *failure.field) != edited.end())
            toolkit::focusBox(box(*failure.field));
        return {};
    }
    return finish(savestate::OpenState::write(path, edit, shown_, backup), edited, done);
}

FieldBoxes::Outcome FieldBoxes::write(const std::filesystem::path& path, const savestate::Edit& edit, bool backup,
                                      const QString& done)
{
    std::vector<savestate::SaveField> written;
    for (const auto& value : edit.values)
        written.push_back(value.field);
    return finish(savestate::OpenState::write(path, edit, shown_, backup), written, done);
}

FieldBoxes::Outcome FieldBoxes::finish(const savestate::Result<savestate::WriteOutcome>& outcome,
                                       const std::vector<savestate::SaveField>& written, const QString& done)
{
    if (outcome && outcome.value().stale()) {
        // The boxes the user did not change catch up with the file; the changed ones keep
        // their text and now know what the file holds, so the next press writes knowingly.
        const savestate::OpenState& now = outcome.value().now;
        for (const Bound& bound : bound_) {
            const auto value = now.read(bound.field);
            if (!value)
                continue;
            if (changed(bound))
                shown_.show(bound.field, value.value());
            else
                showValue(bound, value.value());
        }
    }
    if (outcome && !outcome.value().stale()) {
        // The boxes written show what the write left in the file.
        const savestate::OpenState& now = outcome.value().now;
        for (const savestate::SaveField& field : written) {
            const auto it = std::find_if(bound_.begin(), bound_.end(), [&](const Bound& b) { return b.field == field; });
            if (const auto value = now.read(field); value && it != bound_.end())
                showValue(*it, value.value());
        }
    }
    const Written result = tellOutcome(window_, messages_, outcome, naming_, done);
    if (!outcome) {
        const savestate::Failure& failure = outcome.failure();
        if (failure.field && std::find(written.begin(), written.end(), *failure.field) != written.end())
            toolkit::focusBox(box(*failure.field));
    }
    if (result == Written::No)
        return {};
    const savestate::OpenState& now = outcome.value().now;
    return {result, now};
}

} // namespace velkarn::editors
