/*
 * Moves values both ways between one open save state and the views attached to it. A load or
 * reopen reads the file into state_, and showIn copies its fields into each view while recording
 * in shown_ what was put there. Later that record tells a person's change from a value merely
 * displayed, and goes with the write as what the change was based on. changes() gathers the
 * differences, submit() parses and writes them through OpenState, and the views then catch up from
 * the new state_. So state_ has to be replaced before any showIn that should display it.
 */
#include "savestate/session.h"

#include "savestate/files/bundle.h"
#include "savestate/textform.h"

#include <algorithm>
#include <array>

namespace velkarn::savestate {

namespace {

std::vector<SaveField> placesOf(const std::vector<FieldId>& ids)
{
    std::vector<SaveField> places;
    places.reserve(ids.size());
    for (const FieldId id : ids)
        places.push_back(fieldOf(id).place);
    return places;
}

std::vector<FieldId> idsOf(const std::vector<Held>& held)
{
    std::vector<FieldId> ids;
    ids.reserve(held.size());
    for (const Held& one : held)
        ids.push_back(one.field);
    return ids;
}

// A box the person is put back in: only one whose text the command took.
std::optional<FieldId> focusFor(const Failure& failure, const std::vector<FieldId>& typed)
{
    const std::optional<FieldId> field = failure.field ? fieldAt(*failure.field) : std::nullopt;
    if (!field || std::find(typed.begin(), typed.end(), *field) == typed.end())
        return std::nullopt;
    return field;
}

constexpr int fullFp = 99;

} // namespace

// The order of the checks decides which text wins when several apply: a submission without changes
// whose answer also carries a warning is reported as Warned, not NothingChanged.
Report report(const Answer& answer, const Naming& naming)
{
    if (answer.failure)
        return {Report::Kind::Refused, describe(*answer.failure, naming)};
    if (answer.stale())
        return {Report::Kind::Stale, driftMessage(answer.drifted, naming)};
    if (answer.warning)
        return {Report::Kind::Warned, describe(*answer.warning, naming)};
    if (answer.nothingChanged)
        return {Report::Kind::NothingChanged, words::tr("Nothing was changed, so nothing was saved.")};
    return {Report::Kind::Done, {}};
}

// Opens nothing: state_ stays default until load, reopen, refresh or a submit replaces it.
EditSession::EditSession(std::filesystem::path path, std::string chosen)
    : path_(stateFileOf(path)), chosen_(std::move(chosen))
{
}

// Attaching twice keeps one entry, so a view is shown values once per round. The session keeps a
// bare pointer and owns nothing, and SessionView's destructor does not detach, so a view has to be
// detached before it is destroyed.
void EditSession::attach(SessionView& view)
{
    if (std::find(views_.begin(), views_.end(), &view) == views_.end())
        views_.push_back(&view);
}

void EditSession::detach(SessionView& view) { std::erase(views_, &view); }

std::optional<Failure> EditSession::load(std::filesystem::path path, std::string chosen, SessionView* asking)
{
    path = stateFileOf(path);
    // Has to be worked out before path_ is overwritten, and after stateFileOf, so that both sides
    // compare the same form of path. It holds only when the same file is loaded again with no
    // state named while one was already chosen.
    const bool keeping = chosen.empty() && path == path_ && !chosen_.empty();
    if (keeping)
        chosen = chosen_;
    // The new path stays even when the open below fails, so later commands address this file and
    // not the previous one.
    path_ = std::move(path);
    state_ = path_.empty() ? OpenState()
                           : OpenState::open(path_, chosen,
                                             keeping ? OpenState::Unheld::OpensDefault : OpenState::Unheld::Refused);
    // The state opened: the one named, or the one the file opens by default.
    chosen_ = state_.ok() ? state_.chosen() : std::move(chosen);
    std::optional<Failure> failure;
    for (SessionView* view : views_) {
        // Dropping the whole record also forgets fields the view no longer holds, which showIn
        // would not touch.
        view->shown_ = Shown{};
        auto seen = showIn(*view, Keep::Nothing);
        // The caller gets a failure only if asking is among the attached views; with a null
        // asking, the result is empty even when a view could not be filled.
        if (view == asking)
            failure = std::move(seen);
    }
    return failure;
}

std::optional<Failure> EditSession::reopen(SessionView& opening)
{
    attach(opening);
    state_ = path_.empty() ? OpenState() : OpenState::open(path_, chosen_);
    auto failure = showIn(opening, Keep::Nothing);
    showInOthers(&opening, Keep::Remember);
    return failure;
}

void EditSession::refresh()
{
    if (path_.empty())
        return;
    // Opened into a local first, so a file that cannot be opened now leaves the last good state_
    // in place.
    OpenState now = OpenState::open(path_, chosen_);
    if (!now.ok())
        return;
    state_ = std::move(now);
    showInOthers(nullptr, Keep::Remember);
}

bool EditSession::changed(const SessionView& view, const Held& held) const
{
    const Field& field = fieldOf(held.field);
    const std::optional<int> shown = view.shown_.at(field.place);
    // Compares text, not numbers: a box counts as changed unless it holds exactly what format()
    // gives for the value shown, so the same number spelled differently is a change. With no value
    // shown there is nothing to compare, and the typed flag decides.
    if (field.number())
        return shown ? held.text != format(*shown) : held.typed;
    // An empty slot and a field without a shown value count as the same, so an unread slot left
    // empty is no change.
    return held.id != shown.value_or(inventory::none);
}

std::optional<Failure> EditSession::showIn(SessionView& view, Keep keep)
{
    // One snapshot serves the whole pass. Pocket changes are settled before the loop that shows
    // values, because that loop updates shown_, which changed() compares against.
    const std::vector<Held> held = view.held();
    // A pocket is one change: one of its slots changed keeps every slot of it.
    std::array<bool, inventory::pockets.size()> pocketChanged{};
    for (const Held& one : held) {
        const Field& field = fieldOf(one.field);
        if (field.pocket && changed(view, one))
            pocketChanged[static_cast<std::size_t>(*field.pocket)] = true;
    }

    // A refusal of the whole state outranks the failure of a single field. All values are read
    // before the view is touched, so the decisions below can still leave it as it was.
    std::optional<Failure> failure = state_.refusal();
    std::vector<std::optional<int>> read(held.size());
    for (std::size_t i = 0; i < held.size(); ++i) {
        auto value = state_.read(fieldOf(held[i].field).place);
        if (value)
            read[i] = value.value();
        else if (!failure)
            failure = value.failure();
    }
    // Catching up with a file that cannot be read now changes nothing: the next command tells.
    if (keep != Keep::Nothing && failure)
        return failure;
    const bool none = view.reads() == SessionView::Reads::AllOrNothing && failure;

    for (std::size_t i = 0; i < held.size(); ++i) {
        const Field& field = fieldOf(held[i].field);
        const std::optional<int> value = none ? std::nullopt : read[i];
        if (keep != Keep::Nothing) {
            const bool kept = field.pocket ? pocketChanged[static_cast<std::size_t>(*field.pocket)] : changed(view, held[i]);
            if (kept) {
                // Under Forget a box with 50 typed over a shown 10, where the file now holds 20,
                // keeps its text but records 20. Under Remember the record stays 10, so the next
                // write still rests on what the person saw.
                if (keep == Keep::Forget)
                    view.shown_.show(field.place, value);
                continue;
            }
        }
        view.shown_.show(field.place, value);
        view.showValue(field.id, value);
    }
    view.valuesShown();
    return failure;
}

void EditSession::showInOthers(const SessionView* except, Keep keep)
{
    // A view may leave while another shows: walk a copy.
    const std::vector<SessionView*> views = views_;
    for (SessionView* view : views) {
        if (view != except)
            (void)showIn(*view, keep);
    }
}

Shown EditSession::shownFor(const SessionView& view, const std::vector<FieldId>& ids)
{
    Shown shown;
    for (const SaveField& place : placesOf(ids))
        shown.show(place, view.shown_.at(place));
    return shown;
}

Submission EditSession::changes(const SessionView& view) const
{
    Submission submission;
    const std::vector<Held> held = view.held();
    submission.showing = idsOf(held);
    submission.notation = view.notation();
    std::array<bool, inventory::pockets.size()> pocketChanged{};
    for (const Held& one : held) {
        const Field& field = fieldOf(one.field);
        if (!changed(view, one))
            continue;
        switch (field.kind) {
        case Field::Kind::Total:
        case Field::Kind::Row:
            if (field.writable)
                submission.texts.emplace_back(field.id, one.text);
            break;
        // A slot only marks its pocket here; the items are collected below from all its slots, the
        // unchanged ones too.
        case Field::Kind::Slot: pocketChanged[static_cast<std::size_t>(*field.pocket)] = true; break;
        case Field::Kind::Gear: submission.gear.emplace_back(field.id, one.id); break;
        }
    }
    for (const inventory::Pocket pocket : inventory::pockets) {
        if (!pocketChanged[static_cast<std::size_t>(pocket)])
            continue;
        // Empty slots are dropped, so items close up: slots holding 5, nothing, 7 give {5, 7}. A
        // pocket emptied completely still goes in with an empty list, which makes the submission
        // non-empty and clears the pocket.
        std::vector<std::uint8_t> wanted;
        for (const Held& one : held) {
            if (fieldOf(one.field).pocket == pocket && one.id != inventory::none && one.id != inventory::wasteBasket)
                wanted.push_back(one.id);
        }
        submission.pockets.emplace_back(pocket, std::move(wanted));
    }
    return submission;
}

Answer EditSession::submit(const Submission& submission, SessionView* from)
{
    Answer answer;
    Edit edit;
    std::vector<FieldId> typed;
    std::vector<FieldId> written;
    std::optional<Failure> mistyped;
    for (const auto& [id, text] : submission.texts) {
        const Field& field = fieldOf(id);
        if (!field.number()) {
            answer.failure = Failure{.kind = Fault::NoSuchField, .detail = field.key};
            return answer;
        }
        if (!field.writable) {
            answer.failure = Failure{.kind = Fault::ShownOnly, .field = field.place};
            return answer;
        }
        // Recorded before parsing, so a box whose text fails to parse can still receive the focus.
        typed.push_back(id);
        auto value = parse(text, field.place, submission.notation);
        // Only the first mistyped value is kept, and the loop goes on: an unknown or read-only
        // field later in the list is reported ahead of it.
        if (!value) {
            if (!mistyped)
                mistyped = value.failure();
            continue;
        }
        edit.values.push_back({field.place, value.value()});
        written.push_back(id);
    }
    const std::vector<SaveField> showing = placesOf(submission.showing);
    if (mistyped) {
        // A file that cannot take the fields shown is the news before a box left wrong
        // because of it: the state as last opened says which it is (without a view, the
        // command's own open).
        const Status fits = state_.path() == path_ && hasFile() ? state_.holdsAll(showing)
                                                                : OpenState::open(path_, chosen_).holdsAll(showing);
        answer.failure = fits ? *mistyped : fits.failure();
        answer.focus = focusFor(*answer.failure, typed);
        return answer;
    }
    for (const auto& [pocket, ids] : submission.pockets) {
        edit.pocket(pocket) = ids;
        // All slots count as written, since closing up the items can move ones the person never
        // touched.
        for (std::size_t slot = 0; slot < inventory::slotCount(pocket); ++slot)
            written.push_back(slotId(pocket, slot));
    }
    for (const auto& [id, item] : submission.gear) {
        const Field& field = fieldOf(id);
        if (field.kind != Field::Kind::Gear) {
            answer.failure = Failure{.kind = Fault::NoSuchField, .detail = field.key};
            return answer;
        }
        edit.worn.push_back({*field.character, *field.gear, item});
        written.push_back(id);
    }
    edit.restsOn = placesOf(submission.restsOn);

    const Shown shown = from ? shownFor(*from, submission.showing) : Shown::asFound(showing);
    auto outcome = OpenState::write(path_, edit, shown, backup_, chosen_);
    if (!outcome) {
        answer.failure = outcome.failure();
        answer.focus = focusFor(*answer.failure, typed);
        return answer;
    }
    // Taken over even when the write was refused for drift, so the catching up below shows the
    // file as it is now.
    state_ = std::move(outcome.value().now);
    answer.drifted = std::move(outcome.value().drifted);
    answer.warning = std::move(outcome.value().warning);
    // Judged by the submission, not by the bytes: a text that equals the stored value still counts
    // as a change.
    answer.nothingChanged = submission.empty();
    if (answer.stale()) {
        // The fields the person did not change catch up with the file; the changed ones keep
        // their text and now know what the file holds, so the next command writes knowingly.
        if (from)
            (void)showIn(*from, Keep::Forget);
        showInOthers(from, Keep::Remember);
        return answer;
    }
    if (from) {
        // The fields written show what the write left. The view's others stay as they are:
        // a field it showed no value in still shows none, so typing there is never blind.
        bool any = false;
        // These ids come from the submission, not from held(), so showValue can be called for a
        // field the view does not list, as maxHpFp names its three fields whatever the view holds.
        for (const FieldId id : written) {
            const SaveField& place = fieldOf(id).place;
            const auto value = state_.read(place);
            if (!value)
                continue;
            from->shown_.show(place, value.value());
            from->showValue(id, value.value());
            any = true;
        }
        if (any)
            from->valuesShown();
    }
    showInOthers(from, Keep::Remember);
    return answer;
}

Answer EditSession::submitChanges(SessionView& view) { return submit(changes(view), &view); }

std::vector<std::pair<FieldId, std::string>> EditSession::maxHpFpFills(Character character, const SessionView& view)
{
    const SaveField& maximum = fieldOf(idOf(character, Row::AvailableHP)).place;
    // A maximum HP shown as 50 gives 50 for HP and 99 for both FP fields; with no maximum shown,
    // HP is filled with 0.
    return {{idOf(character, Row::HP), format(view.shown_.at(maximum).value_or(0))},
            {idOf(PartyField::PartyFP), format(fullFp)},
            {idOf(PartyField::PartyAvailableFP), format(fullFp)}};
}

Answer EditSession::maxHpFp(Character character, SessionView& view)
{
    Submission submission;
    submission.texts = maxHpFpFills(character, view);
    // HP takes the maximum the person saw, so the write rests on it: a maximum that changed
    // behind the view refuses the write.
    submission.restsOn = {idOf(character, Row::AvailableHP)};
    submission.showing = idsOf(view.held());
    submission.notation = view.notation();
    // Only the three fills are submitted, so other changes typed in the view are neither written
    // nor cleared by a successful write.
    return submit(submission, &view);
}

std::optional<Failure> EditSession::failureFor(const SessionView& view) const
{
    if (state_.refusal())
        return state_.refusal();
    for (const Held& one : view.held()) {
        if (auto value = state_.read(fieldOf(one.field).place); !value)
            return value.failure();
    }
    return std::nullopt;
}

RestoreOutcome EditSession::restoreBackup()
{
    RestoreOutcome outcome = savestate::restoreBackup(path_, state_.bytes().value_or(Bytes{}), chosen_);
    // Without a new state in the outcome, state_, the chosen name and the views all stay as they
    // were.
    if (outcome.now) {
        state_ = *outcome.now;
        // A state that did not open leaves the old name, so the next open asks for the same one.
        if (state_.ok())
            chosen_ = state_.chosen();
        // Every field shows what the file holds now: the backup's values, or, after a
        // refusal, whatever it held instead.
        const std::vector<SessionView*> views = views_;
        for (SessionView* view : views)
            (void)showIn(*view, Keep::Nothing);
    }
    return outcome;
}

} // namespace velkarn::savestate
