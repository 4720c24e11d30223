/*
 * Plays the part of a window for an edit session, without any real window. A TestView keeps one
 * entry for each field it shows; typing or choosing changes the entry, held() hands the entries
 * out, and showValue takes the file's values in. openSession attaches such a view before loading,
 * and submitTyped goes the whole way from opening to the answer. The other helpers turn answers
 * and states into text or values a test can compare.
 */
#include "support/edits.h"

#include "savestate/game/fields.h"

#include <algorithm>

namespace velkarn::testing {

using namespace savestate;

namespace {

// The field a test names by its place; every place a test shows is one a front end shows.
FieldId idAt(const SaveField& place) { return fieldAt(place).value(); }

} // namespace

TestView::TestView(std::span<const SaveField> fields, Reads reads) : reads_(reads)
{
    for (const SaveField& field : fields)
        held_.push_back({.field = idAt(field)});
}

// The field must be one the view was built with, because the search result is used directly.
Held& TestView::at(const SaveField& field)
{
    const FieldId id = idAt(field);
    return *std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.field == id; });
}

void TestView::type(const SaveField& field, const std::string& text)
{
    Held& held = at(field);
    held.text = text;
    held.typed = true;
}

void TestView::choose(const SaveField& field, std::uint8_t id) { at(field).id = id; }

std::string TestView::text(const SaveField& field) const
{
    const FieldId id = idAt(field);
    return std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.field == id; })->text;
}

// As a window's box or slot: the file's value, no longer typed.
void TestView::showValue(FieldId field, std::optional<int> value)
{
    // A value for a field this view does not show is ignored.
    const auto held = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.field == field; });
    if (held == held_.end())
        return;
    held->text = value ? std::to_string(*value) : std::string();
    // No value gives id 0 and an empty text. Only the low byte is kept, so 300 would become id 44
    // while the text says 300.
    held->id = static_cast<std::uint8_t>(value.value_or(0));
    held->typed = false;
}

std::unique_ptr<EditSession> openSession(const std::filesystem::path& path, TestView& view, bool backup)
{
    auto session = std::make_unique<EditSession>();
    session->setBackup(backup);
    session->attach(view);
    (void)session->load(path, {}, &view);
    return session;
}

Submitted submitTyped(const std::filesystem::path& path, std::span<const SaveField> window, std::span<const Typed> typed,
                      bool backup)
{
    TestView view(window);
    const auto session = openSession(path, view, backup);
    for (const Typed& one : typed)
        view.type(one.field, one.text);
    // Submitted first, so that the state returned beside it is the one after the command.
    Answer answer = session->submitChanges(view);
    return {std::move(answer), session->state()};
}

std::string outcomeText(const Answer& answer, const Naming& naming)
{
    const Report said = report(answer, naming);
    return said.kind == Report::Kind::Refused || said.kind == Report::Kind::Stale ? said.text : std::string();
}

std::string refusalText(const OpenState& state) { return state.ok() ? std::string() : describe(*state.refusal()); }

Result<std::vector<int>> readFields(const std::filesystem::path& path, std::span<const SaveField> fields)
{
    return OpenState::open(path).read(fields);
}

} // namespace velkarn::testing
