/*
 * Carries what the page's controls hold into the edit session, and what the session shows back
 * out. The controls are handed over first, then save() builds a submission from them and submits
 * it. A Max HP/FP fill is remembered until a save is written, and saveFailed() can undo the last
 * save's effect on view and fill.
 */
#include "web/src/pageedits.h"

#include "savestate/game/fields.h"

#include <algorithm>

namespace velkarn::web {

namespace core = savestate;

PageView::PageView()
{
    // holdText and holdItem find entries by field.index(), so this order must match those indexes.
    for (const core::Field& field : core::fields())
        held_.push_back({.field = field.id});
}

void PageView::holdText(core::FieldId field, std::string text, bool typed)
{
    core::Held& one = held_.at(field.index());
    one.text = std::move(text);
    one.typed = typed;
}

void PageView::holdItem(core::FieldId field, std::uint8_t id) { held_.at(field.index()).id = id; }

std::vector<std::pair<core::FieldId, std::optional<int>>> PageView::takeShown() { return std::exchange(shown_, {}); }

void PageView::showValue(core::FieldId field, std::optional<int> value) { shown_.emplace_back(field, value); }

PageEdits::PageEdits() { session_.attach(view_); }

std::vector<std::pair<core::FieldId, std::string>> PageEdits::fillMaxHpFp(core::Character character)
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
        // If two boxes were filled and one now holds other text, this is false and restsOn gains
        // nothing.
        const bool standing = std::all_of(filled_->texts.begin(), filled_->texts.end(), [&](const auto& fill) {
            return std::any_of(held.begin(), held.end(),
                               [&](const core::Held& one) { return one.field == fill.first && one.text == fill.second; });
        });
        if (standing)
            submission.restsOn.push_back(core::idOf(filled_->character, core::Row::AvailableHP));
    }
    return submission;
}

core::Answer PageEdits::save()
{
    // Must precede submit, which is handed the view, and the reset of the fill below.
    beforeSave_.emplace(view_.showing(), filled_);
    const core::Answer answer = session_.submit(changes(), &view_);
    if (answer.written())
        filled_.reset();
    return answer;
}

void PageEdits::saveFailed()
{
    if (!beforeSave_)
        return;
    // Emptying the snapshot makes a repeated call return early.
    auto [shown, filled] = *std::exchange(beforeSave_, std::nullopt);
    view_.putBack(std::move(shown));
    filled_ = std::move(filled);
    session_.refresh();
}

} // namespace velkarn::web
