/*
 * Carries out the command line's reading and writing of a save state, handing back text and an
 * exit code rather than printing. show() checks that the fields fit the state before asJson() or
 * asTable() reads them, and both draw on the same inventory contents. set() sorts its assignments
 * into one submission of pockets, gear and number texts, then has an edit session write it and
 * turns the answer into output. Refusals found here go through failed().
 */
#include "scriptcommands.h"

#include "savestate/files/bundle.h"
#include "savestate/game/fields.h"
#include "savestate/game/names.h"
#include "savestate/game/party.h"
#include "savestate/openstate.h"
#include "savestate/session.h"
#include "savestate/textform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <optional>

namespace velkarn::commandline::script {

namespace {

namespace core = savestate;
namespace inv = savestate::inventory;
using core::Failure;
using core::Fault;

const core::Naming commandLine{core::Naming::Style::CommandLine};

std::string gearName(inv::Gear gear) { return std::string(inv::gearKey(gear)); }

// Blank text makes both searches fail together, so testing first alone is enough. "  a b " gives
// first 2 and last 4, and so the three characters "a b".
std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// Standard output stays empty on a failure, so a script that reads it never takes an error for
// data.
Output failed(const Failure& failure)
{
    return {core::exitCodeOf(failure.kind), {}, core::describe(failure, commandLine) + "\n"};
}

std::string padded(const std::string& text, std::size_t width, bool right)
{
    // The sizes are unsigned: without the comparison, text longer than width would wrap to a huge
    // count. Such text is kept whole and pushes its row out instead of being cut.
    const std::string fill(width > text.size() ? width - text.size() : 0, ' ');
    return right ? fill + text : text + fill;
}

// Every field the command line names, then the inventory's.
std::vector<core::SaveField> shownFields()
{
    // show() tests this list before it prints, and set() sends it along as what must fit. A field
    // added to the output belongs here too, since the printing code takes each value without a
    // test.
    std::vector<core::SaveField> fields;
    for (const core::Field& number : core::numberFields())
        fields.push_back(number.place);
    const auto inventoryFields = inv::allFields();
    fields.insert(fields.end(), inventoryFields.begin(), inventoryFields.end());
    return fields;
}

// Empty slots are dropped and the rest close up, so a name's place in the list isn't its slot
// number. Order and duplicates are kept.
std::vector<std::string> itemList(const std::vector<std::uint8_t>& pocket)
{
    std::vector<std::string> names;
    for (const std::uint8_t id : pocket) {
        if (id != inv::none)
            names.push_back(itemName(id));
    }
    return names;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string list;
    for (const auto& name : names)
        list += (list.empty() ? "" : ", ") + name;
    return list.empty() ? "-" : list;
}

// Each value() here relies on show() having passed holdsAll(). The ordered kind of JSON keeps keys
// as inserted, so the output follows the order of the core's tables.
nlohmann::ordered_json asJson(const core::OpenState& state, const inv::Contents& contents)
{
    nlohmann::ordered_json json;
    for (const core::PartyInfo& info : core::partyInfo)
        json[std::string(info.commandName)] = state.read(core::partyField(info.field)).value();
    for (const inv::Pocket pocket : inv::pockets)
        json[std::string(core::pocketKey(pocket))] = itemList(contents.pocket(pocket));
    for (const core::CharacterInfo& character : core::party) {
        nlohmann::ordered_json fields;
        for (const core::RowInfo& row : core::rowInfo) {
            // The party's rows are left out, as they would otherwise repeat under every character.
            if (!core::partyRow(row.row))
                fields[std::string(row.commandName)] = state.read(core::rowField(character.character, row.row)).value();
        }
        for (const inv::Gear gear : inv::gears) {
            const std::uint8_t id = contents.wears(character.character, gear);
            // A default-made JSON value is null, so a bare gear slot prints null here, where the
            // table prints "-".
            fields[gearName(gear)] = id == inv::none ? nlohmann::ordered_json() : nlohmann::ordered_json(itemName(id));
        }
        json[std::string(character.commandName)] = fields;
    }
    return json;
}

std::string asTable(const core::OpenState& state, const inv::Contents& contents)
{
    constexpr std::size_t nameWidth = 14;
    constexpr std::size_t columnWidth = 10;
    constexpr std::size_t gearWidth = 21; // "toadstool.accessory" and two spaces
    const auto text = [&](const core::SaveField& field) { return core::format(state.read(field).value()); };
    std::string out;
    for (const core::PartyInfo& info : core::partyInfo)
        out += padded(std::string(info.commandName), nameWidth, false) +
               padded(text(core::partyField(info.field)), columnWidth, true) + "\n";
    out += '\n';
    // Blank space as wide as the name column, so that each character's name ends above the right
    // edge of its numbers.
    out.append(nameWidth, ' ');
    for (const core::CharacterInfo& character : core::party)
        out += padded(std::string(character.commandName), columnWidth, true);
    out += "\n";
    for (const core::RowInfo& row : core::rowInfo) {
        if (core::partyRow(row.row))
            continue;
        out += padded(std::string(row.commandName), nameWidth, false);
        for (const core::CharacterInfo& character : core::party)
            out += padded(text(core::rowField(character.character, row.row)), columnWidth, true);
        out += "\n";
    }
    out += '\n';
    for (const inv::Pocket pocket : inv::pockets)
        out += padded(std::string(core::pocketKey(pocket)), gearWidth, false) + joined(itemList(contents.pocket(pocket))) +
               "\n";
    for (const core::CharacterInfo& character : core::party) {
        for (const inv::Gear gear : inv::gears) {
            const std::uint8_t id = contents.wears(character.character, gear);
            out += padded(std::string(character.commandName) + "." + gearName(gear), gearWidth, false) +
                   (id == inv::none ? std::string("-") : itemName(id)) + "\n";
        }
    }
    return out;
}

} // namespace

std::string itemName(std::uint8_t id) { return inv::itemName(id); }

std::optional<std::uint8_t> itemId(std::string_view name) { return inv::itemNamed(name); }

std::string stateNamed(std::string_view slot)
{
    // Exactly one digit from 1 to 9 counts: "3" becomes "Slot 3", while "0" and "10" fall through
    // and are taken as names.
    if (slot.size() == 1 && slot[0] >= '1' && slot[0] <= '9')
        return "Slot " + std::string(slot);
    if (inv::sameName(slot, "undo"))
        return "Undo Last Save";
    if (inv::sameName(slot, "redo"))
        return "Redo Last Undo";
    return std::string(slot);
}

Output show(const std::filesystem::path& path, bool json, std::string_view slot)
{
    const core::OpenState state =
        core::OpenState::open(core::stateFileOf(path), slot.empty() ? std::string() : stateNamed(slot));
    // This must come before any reading: what follows takes values without a test. A state that
    // lacks even one field is refused whole, with no partial output.
    if (auto fits = state.holdsAll(shownFields()); !fits)
        return failed(fits.failure());
    const inv::Contents contents = state.contents().value();
    // A file of several states says which it shows; a file of one says nothing more.
    const bool named = !state.states().empty();
    if (json) {
        nlohmann::ordered_json fields = asJson(state, contents);
        if (!named)
            return {core::exitcode::done, fields.dump() + "\n", {}};
        nlohmann::ordered_json withState;
        withState["state"] = state.chosen();
        // "state" is set before the fields are merged in, which keeps it the first key.
        withState.update(fields);
        return {core::exitcode::done, withState.dump() + "\n", {}};
    }
    return {core::exitcode::done, (named ? "State: " + state.chosen() + "\n" : std::string()) + asTable(state, contents),
            {}};
}

Thumbnail thumbnail(const std::filesystem::path& path, std::string_view slot)
{
    // The file itself, never a bundle's folder or a file beside it: a thumbnailer may read
    // nothing else.
    const core::OpenState state = core::OpenState::open(path, slot.empty() ? std::string() : stateNamed(slot));
    // Asked before the picture, so that a file that could not be opened gives its own reason and
    // NoPicture is left for a state that was read but has none.
    if (state.refusal())
        return {failed(*state.refusal()), std::nullopt};
    auto picture = state.picture();
    if (!picture)
        return {failed(core::Failure{.kind = core::Fault::NoPicture, .path = path.string()}), std::nullopt};
    return {{core::exitcode::done, {}, {}}, std::move(picture)};
}

Output set(const std::filesystem::path& path, const std::vector<std::pair<std::string, std::string>>& assignments,
           bool backup, std::string_view slot)
{
    // Usage errors are decided here, before the file is opened; the rest is the session's, as
    // for every window.
    std::vector<std::string> seen;
    core::Submission submission;
    std::vector<std::pair<std::string, std::string>> numbers;
    for (const auto& assignment : assignments) {
        const std::string& name = assignment.first;
        const std::string& text = assignment.second;
        // Names are compared letter for letter before they are looked up, so an unknown name given
        // twice is reported as set twice, not as unknown.
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
            return failed(Failure{.kind = Fault::SetTwice, .detail = name});
        seen.push_back(name);
        // A pocket: exactly these items, in this order.
        const auto pocket = std::find_if(inv::pockets.begin(), inv::pockets.end(),
                                         [&](inv::Pocket p) { return name == core::pocketKey(p); });
        if (pocket != inv::pockets.end()) {
            std::vector<std::uint8_t> ids;
            std::size_t from = 0;
            // Blank text skips the loop and submits an empty list. With "a, b" from goes 0, 2, 5
            // and stops past the length of 4. The test is <= so that a trailing comma counts: "a,"
            // leaves from at 2, equal to the length, and an empty item is still looked up.
            while (!trimmed(text).empty() && from <= text.size()) {
                const std::size_t comma = std::min(text.find(',', from), text.size());
                const std::string item = trimmed(text.substr(from, comma - from));
                const auto id = itemId(item);
                if (!id)
                    return failed(Failure{.kind = Fault::UnknownItem, .detail = item});
                ids.push_back(*id);
                from = comma + 1;
            }
            // The number of items isn't checked here; the list goes to the session as long as it
            // was given.
            submission.pockets.emplace_back(*pocket, std::move(ids));
            continue;
        }
        // A name that fits no field isn't refused yet: it drops through to numbers and is caught
        // in the second loop.
        const std::optional<core::FieldId> field = core::fieldByKey(name);
        // A piece of gear: "mario.weapon=Hammer", "none" to take it off.
        if (field && core::fieldOf(*field).kind == core::Field::Kind::Gear) {
            const std::string item = trimmed(text);
            // The item table is asked first; "none" matters only when no item matches, and then
            // the null piece becomes inv::none.
            const inv::Item* piece = inv::byName(item);
            if (!piece && !inv::sameName(item, "none"))
                return failed(Failure{.kind = Fault::UnknownItem, .detail = item});
            submission.gear.emplace_back(*field, piece ? piece->id : inv::none);
            continue;
        }
        // Held back until all assignments are read, so a bad item is reported ahead of a bad field
        // name, even when the name came first.
        numbers.emplace_back(name, text);
    }
    // The numbers' names, in the order given: one that names no number, or only one shown.
    for (const auto& [name, text] : numbers) {
        const std::optional<core::FieldId> field = core::fieldByKey(name);
        if (!field || !core::fieldOf(*field).number())
            return failed(Failure{.kind = Fault::NoSuchField, .detail = name});
        if (!core::fieldOf(*field).writable)
            return failed(Failure{.kind = Fault::ShownOnly, .field = core::fieldOf(*field).place});
        submission.texts.emplace_back(*field, text);
    }
    // Nothing was shown before the write; every field --show prints must fit the state.
    for (const core::SaveField& place : shownFields()) {
        // A place that has no field ID is passed over.
        if (const auto field = core::fieldAt(place))
            submission.showing.push_back(*field);
    }
    core::EditSession session(path, slot.empty() ? std::string() : stateNamed(slot));
    // The backup choice has to be made before submit(), which does the writing.
    session.setBackup(backup);
    const core::Answer answer = session.submit(submission);
    const core::Report said = core::report(answer, commandLine);
    // Stale gives the exit code of a failed write. Warned still counts as done, with its text on
    // standard error so that standard output stays empty. The last two kinds leave the switch for
    // an empty Output, whose code is 0.
    switch (said.kind) {
    case core::Report::Kind::Refused: return {core::exitCodeOf(answer.failure->kind), {}, said.text + "\n"};
    case core::Report::Kind::Stale: return {core::exitcode::writeFailed, {}, said.text + "\n"};
    case core::Report::Kind::Warned: return {core::exitcode::done, {}, said.text + "\n"};
    case core::Report::Kind::NothingChanged:
    case core::Report::Kind::Done: break;
    }
    return {};
}

} // namespace velkarn::commandline::script
