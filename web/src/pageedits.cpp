/*
 * Keeps what the page's controls hold as a view attached to an edit session, and wraps the
 * session's save. Held values come in by key, displayed values pile up until takeShown empties
 * them, and save submits what changes builds from the view and the last fill. A snapshot taken
 * before submitting lets saveFailed put both back.
 */
#include "web/src/pageedits.h"

#include "savestate/game/keys.h"

#include <algorithm>

namespace velkarn::web {

namespace core = savestate;

PageView::PageView()
{
    for (const core::KeyedField& field : core::keyedFields())
        held_.push_back({.key = field.key});
}

core::Held* PageView::at(const std::string& key)
{
    // The view holds every keyed field in the table's order: the key's place in it.
    const core::KeyedField* keyed = core::byKey(key);
    // The pointer's distance from the table's start is the index, so held_ must keep one entry per
    // keyed field, in table order.
    return keyed ? &held_[static_cast<std::size_t>(keyed - core::keyedFields().data())] : nullptr;
}

void PageView::holdText(const std::string& key, std::string text, bool typed)
{
    if (core::Held* one = at(key)) {
        one->text = std::move(text);
        one->typed = typed;
    }
}

void PageView::holdItem(const std::string& key, std::uint8_t id)
{
    if (core::Held* one = at(key))
        one->id = id;
}

std::vector<core::ShownValue> PageView::takeShown() { return std::exchange(shown_, {}); }

void PageView::display(const std::vector<core::ShownValue>& values)
{
    shown_.insert(shown_.end(), values.begin(), values.end());
}

PageEdits::PageEdits() { session_.attach(view_); }

std::vector<std::pair<std::string, std::string>> PageEdits::fillMaxHpFp(core::Character character)
{
    auto fills = core::EditSession::maxHpFpFills(character, view_);
    filled_ = Fill{character, fills};
    return fills;
}

core::Submission PageEdits::changes() const
{
    core::Submission submission = session_.changes(view_);
    if (filled_) {
        const auto held = view_.held();
        const bool standing = std::all_of(filled_->texts.begin(), filled_->texts.end(), [&](const auto& fill) {
            return std::any_of(held.begin(), held.end(),
                               [&](const core::Held& one) { return one.key == fill.first && one.text == fill.second; });
        });
        // One filled box with a different text is enough to drop this; the fill stays remembered,
        // so putting the same text back brings it in again.
        if (standing)
            submission.restsOn.push_back(
                core::keyOf(core::characterField(filled_->character, core::CharacterField::AvailableHP)));
    }
    return submission;
}

core::Answer PageEdits::save()
{
    // Taken before submit, which is handed the view, and before a written answer clears the fill.
    beforeSave_.emplace(view_.shown(), filled_);
    const core::Answer answer = session_.submit(changes(), &view_);
    if (answer.written())
        filled_.reset();
    return answer;
}

void PageEdits::saveFailed()
{
    if (!beforeSave_)
        return;
    // Emptying the snapshot makes a second call do nothing until another save.
    auto [shown, filled] = *std::exchange(beforeSave_, std::nullopt);
    view_.putBack(std::move(shown));
    filled_ = std::move(filled);
    session_.refresh();
}

} // namespace velkarn::web
