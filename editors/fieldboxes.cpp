#include "fieldboxes.h"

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

std::optional<savestate::Failure> FieldBoxes::fill(const std::filesystem::path& path)
{
    const auto values = savestate::readFields(path, fields());
    if (!values)
        return values.failure();
    for (std::size_t i = 0; i < bound_.size(); ++i)
        bound_[i].box->fill(values.value()[i]);
    return std::nullopt;
}

std::optional<savestate::Failure> FieldBoxes::fillEach(const std::filesystem::path& path, const QString& unread)
{
    std::optional<savestate::Failure> fault;
    auto state = savestate::State::open(path, savestate::FieldFile::Mode::Read);
    if (!state)
        fault = state.failure();
    for (const Bound& bound : bound_) {
        if (!state) {
            bound.box->showUnread(unread);
            continue;
        }
        const auto value = state.value().read(bound.field);
        if (value) {
            bound.box->fill(value.value());
        } else {
            bound.box->showUnread(unread);
            if (!fault)
                fault = value.failure();
        }
    }
    return fault;
}

void FieldBoxes::refresh(const std::filesystem::path& path)
{
    const auto values = savestate::readFields(path, fields());
    if (!values)
        return;
    for (std::size_t i = 0; i < bound_.size(); ++i)
        bound_[i].box->refresh(values.value()[i]);
}

FieldBoxes::Written FieldBoxes::writeChanged(const std::filesystem::path& path, bool backup)
{
    std::vector<savestate::BoxEdit> edits;
    std::vector<savestate::SaveField> edited;
    for (const Bound& bound : bound_) {
        if (!bound.writable || !bound.box->changed())
            continue;
        edits.push_back({bound.name.toStdString(), bound.field, bound.box->known(), bound.box->text().toStdString()});
        edited.push_back(bound.field);
    }
    const auto outcome = savestate::writeEdits(path, fields(), edits, backup);
    const Written written = report(outcome, edited);
    if (written != Written::No) {
        for (std::size_t i = 0; i < edited.size(); ++i)
            box(edited[i]).fill(outcome.value().written[i]);
    }
    return written;
}

FieldBoxes::Written FieldBoxes::report(const savestate::Result<savestate::WriteOutcome>& outcome,
                                       std::span<const savestate::SaveField> edited)
{
    if (!outcome) {
        const savestate::Failure& failure = outcome.failure();
        messages_.show(&window_, toolkit::fromCore(outcome.error()));
        if (failure.field && std::find(edited.begin(), edited.end(), *failure.field) != edited.end())
            toolkit::focusBox(box(*failure.field));
        return Written::No;
    }
    if (outcome.value().stale()) {
        const auto& current = outcome.value().current;
        for (std::size_t i = 0; i < bound_.size() && i < current.size(); ++i)
            bound_[i].box->remember(current[i]);
        messages_.show(&window_, toolkit::fromCore(savestate::driftMessage(outcome.value().drifted)));
        return Written::No;
    }
    if (outcome.value().warning) {
        messages_.show(&window_, toolkit::fromCore(savestate::describe(*outcome.value().warning)));
        return Written::WithWarning;
    }
    return Written::Yes;
}

} // namespace velkarn::editors
