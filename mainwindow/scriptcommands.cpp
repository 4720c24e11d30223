/*
 * Runs the show and set commands without a window: each returns an exit code with the text for
 * output and errors, and prints nothing itself. show checks that the file holds the fields, then
 * renders its contents as one line of JSON or as a table. set first gathers its assignments into a
 * single edit, with no file opened while it does, and then hands the whole edit to one write. Both
 * draw on the same name tables, so pocket, gear and item names read the same going out and coming
 * in.
 */
#include "scriptcommands.h"

#include "savestate/game/names.h"
#include "savestate/game/party.h"
#include "savestate/openstate.h"
#include "savestate/textform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <optional>

namespace velkarn::mainwindow::script {

namespace {

namespace core = savestate;
namespace inv = savestate::inventory;
using core::Failure;
using core::Fault;

// Passed to each message built here, so that failures and drift are worded for the command line.
const core::Naming commandLine{core::Naming::Style::CommandLine};

// One table serves the JSON keys, the table rows and the names set accepts; renaming an entry
// changes all three.
constexpr std::array<std::pair<const char*, inv::Pocket>, 3> pocketNames{{
    {"items", inv::Pocket::Items},
    {"special-items", inv::Pocket::SpecialItems},
    {"equipment", inv::Pocket::Equipment},
}};

// The label doubles as JSON key and as the part after the dot in "mario.weapon", where set
// compares it case-sensitively. Rewording a label therefore changes the command's syntax.
std::string gearName(inv::Gear gear) { return std::string(inv::gearLabel(gear)); }

std::string trimmed(const std::string& text)
{
    // For "  Hammer " first is 2 and last is 7, so 6 characters are kept. A text of blanks alone
    // finds no first character and gives an empty string. Only spaces and tabs count as blanks.
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

Output failed(const Failure& failure)
{
    // The exit code follows from the kind of fault, and the printed output stays empty, so a
    // caller reading it never takes an error for data.
    return {core::exitCodeOf(failure.kind), {}, core::describe(failure, commandLine) + "\n"};
}

std::string padded(const std::string& text, std::size_t width, bool right)
{
    // The sizes are unsigned, so they are compared before subtracting; otherwise a text wider than
    // its column would ask for a huge fill. Such a text is kept whole and pushes the line out.
    // "HP" at width 5, right-aligned, gets three spaces in front.
    const std::string fill(width > text.size() ? width - text.size() : 0, ' ');
    return right ? fill + text : text + fill;
}

// Every field the command line names, then the inventory's.
std::vector<core::SaveField> shownFields()
{
    // show checks the file against this list and set passes it to the write, so both ask for the
    // same fields even when set changes just one.
    std::vector<core::SaveField> fields;
    for (const core::NamedField& named : core::commandLineFields())
        fields.push_back(named.field);
    const auto inventoryFields = inv::allFields();
    fields.insert(fields.end(), inventoryFields.begin(), inventoryFields.end());
    return fields;
}

std::vector<std::string> itemList(const std::vector<std::uint8_t>& pocket)
{
    // Empty slots are skipped, so gaps close up while the order stays. An ID outside the table
    // still appears, in the form itemId reads back.
    std::vector<std::string> names;
    for (const std::uint8_t id : pocket) {
        if (id != inv::none)
            names.push_back(itemName(id));
    }
    return names;
}

std::string joined(const std::vector<std::string>& names)
{
    // Names are parted by a comma and a space, which set's splitting accepts. The dash stands for
    // an empty pocket so that the table's line is not left blank.
    std::string list;
    for (const auto& name : names)
        list += (list.empty() ? "" : ", ") + name;
    return list.empty() ? "-" : list;
}

nlohmann::ordered_json asJson(const core::OpenState& state, const inv::Contents& contents)
{
    // The ordered type keeps keys as inserted: party values, pockets, then one object per
    // character. Scripts may have come to rely on the key names, which are taken from the tables.
    // The value() calls here and in asTable are not tested, so show must have checked the file
    // first.
    nlohmann::ordered_json json;
    for (const core::PartyInfo& info : core::partyInfo)
        json[std::string(info.commandName)] = state.read(core::partyField(info.field)).value();
    for (const auto& [name, pocket] : pocketNames)
        json[name] = itemList(contents.pocket(pocket));
    for (const core::CharacterInfo& character : core::party) {
        nlohmann::ordered_json fields;
        for (const core::RowInfo& row : core::rowInfo) {
            // Rows that partyRow picks out are left out, here and in the table, so that they do
            // not repeat under each character.
            if (!core::partyRow(row.row))
                fields[std::string(row.commandName)] = state.read(core::rowField(character.character, row.row)).value();
        }
        for (const inv::Gear gear : inv::gears) {
            const std::uint8_t id = contents.wears(character.character, gear);
            // A default-constructed value is written as null, so an empty slot keeps its key.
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
    // An empty cell as wide as the name column sets the character names above their numbers. Both
    // loops over the party must keep the same order, or the columns would be headed wrongly.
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
    for (const auto& [name, pocket] : pocketNames)
        out += padded(name, gearWidth, false) + joined(itemList(contents.pocket(pocket))) + "\n";
    for (const core::CharacterInfo& character : core::party) {
        for (const inv::Gear gear : inv::gears) {
            const std::uint8_t id = contents.wears(character.character, gear);
            // Built as set takes it, character, dot, gear, with the item in a second column.
            out += padded(std::string(character.commandName) + "." + gearName(gear), gearWidth, false) +
                   (id == inv::none ? std::string("-") : itemName(id)) + "\n";
        }
    }
    return out;
}

} // namespace

// The table's name, or "unknown-0x85" for an ID not in it.
std::string itemName(std::uint8_t id)
{
    if (const inv::Item* item = inv::byId(id))
        return std::string(item->name);
    // The longest text is 12 characters and the terminator, which fits the 16 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "unknown-0x%02X", id);
    return text;
}

// An item by its name, case-blind, or an ID not in the table as "unknown-0x85".
std::optional<std::uint8_t> itemId(std::string_view name)
{
    if (const inv::Item* item = inv::byName(name))
        return item->id;
    constexpr std::string_view prefix = "unknown-0x";
    // Exactly two digits must follow the prefix, so "unknown-0x5" and "unknown-0x085" are refused.
    // The prefix itself is compared case-blind.
    if (name.size() != prefix.size() + 2 || !inv::sameName(name.substr(0, prefix.size()), prefix))
        return std::nullopt;
    unsigned value = 0;
    for (const char c : name.substr(prefix.size())) {
        // tolower takes only values of unsigned char or EOF, so a character that is negative as a
        // plain char has to be cast first.
        const auto lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const int digit = lower >= '0' && lower <= '9' ? lower - '0' : lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
        if (digit < 0)
            return std::nullopt;
        // "85" gives 8, then 8 * 16 + 5 = 133. Two digits reach 255 at most, so the casts to a
        // byte below lose nothing.
        value = value * 16 + static_cast<unsigned>(digit);
    }
    // An item in the table must be given by its name, and the mark for an empty slot is no item,
    // so neither may be written as a number.
    if (value == inv::none || inv::byId(static_cast<std::uint8_t>(value)))
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

Output show(const std::filesystem::path& path, bool json)
{
    const core::OpenState state = core::OpenState::open(path);
    // This has to come before contents and the two renderers, which take their results without
    // testing them.
    if (auto fits = state.holdsAll(shownFields()); !fits)
        return failed(fits.failure());
    const inv::Contents contents = state.contents().value();
    if (json)
        return {core::exitcode::done, asJson(state, contents).dump() + "\n", {}};
    return {core::exitcode::done, asTable(state, contents), {}};
}

Output set(const std::filesystem::path& path, const std::vector<std::pair<std::string, std::string>>& assignments,
           bool backup)
{
    const auto& names = core::commandLineFields();
    std::vector<std::string> seen;
    core::Edit edit;
    std::optional<Failure> badValue;
    for (const auto& assignment : assignments) {
        // Named, not bound: Clang before 16 does not let a lambda capture a structured binding.
        const std::string& name = assignment.first;
        const std::string& text = assignment.second;
        // Names are compared as typed. A repeat is refused even with the same value, so the order
        // of assignments never decides which one wins.
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
            return failed(Failure{.kind = Fault::SetTwice, .detail = name});
        seen.push_back(name);
        // A pocket: exactly these items, in this order.
        const auto pocket =
            std::find_if(pocketNames.begin(), pocketNames.end(), [&](const auto& p) { return name == p.first; });
        if (pocket != pocketNames.end()) {
            std::vector<std::uint8_t> ids;
            std::size_t from = 0;
            // For "A, B" the first comma is at 1 and gives "A"; from becomes 2, no further comma
            // is found, and the end at 4 gives "B". A blank text skips the loop and so empties the
            // pocket. After a closing comma from equals the size, so one more, empty, name is
            // looked up.
            while (!trimmed(text).empty() && from <= text.size()) {
                const std::size_t comma = std::min(text.find(',', from), text.size());
                const std::string item = trimmed(text.substr(from, comma - from));
                const auto id = itemId(item);
                if (!id)
                    return failed(Failure{.kind = Fault::UnknownItem, .detail = item});
                ids.push_back(*id);
                from = comma + 1;
            }
            // Assigned even when ids is empty: that is how the edit tells a pocket to be emptied
            // from one left alone.
            edit.pocket(pocket->second) = ids;
            continue;
        }
        // A piece of gear: "mario.weapon=Hammer", "none" to take it off.
        const auto dot = name.find('.');
        // The first dot splits the name: "mario.weapon" gives "mario" and "weapon". Without a dot,
        // npos + 1 would wrap to 0 and the whole name would be compared with the gear labels,
        // hence the test in both searches.
        const auto character = std::find_if(core::party.begin(), core::party.end(), [&](const core::CharacterInfo& c) {
            return dot != std::string::npos && name.substr(0, dot) == c.commandName;
        });
        const auto gear = std::find_if(inv::gears.begin(), inv::gears.end(), [&](inv::Gear g) {
            return dot != std::string::npos && name.substr(dot + 1) == gearName(g);
        });
        // Both halves must match; a dotted name that is no gear goes on to the table of fields.
        if (character != core::party.end() && gear != inv::gears.end()) {
            const std::string item = trimmed(text);
            const inv::Item* piece = inv::byName(item);
            if (!piece && !inv::sameName(item, "none"))
                return failed(Failure{.kind = Fault::UnknownItem, .detail = item});
            edit.worn.push_back({character->character, *gear, piece ? piece->id : inv::none});
            continue;
        }
        const auto found =
            std::find_if(names.begin(), names.end(), [&](const core::NamedField& n) { return n.name == name; });
        if (found == names.end())
            return failed(Failure{.kind = Fault::NoSuchField, .detail = name});
        if (!found->writable)
            return failed(Failure{.kind = Fault::ShownOnly, .field = found->field});
        auto value = core::parse(text, found->field);
        if (!value) {
            // Only the first bad value is kept and the loop goes on, so a wrong name or item
            // further along is reported in its place.
            if (!badValue)
                badValue = value.failure();
            continue;
        }
        edit.values.push_back({found->field, value.value()});
    }
    // A file fault is the news before a mistyped value: one open says which it is.
    if (badValue) {
        // Opened only to choose the message; nothing is written on this way out.
        const core::OpenState state = core::OpenState::open(path);
        return failed(state.ok() ? *badValue : *state.refusal());
    }
    const auto fields = shownFields();
    const auto outcome = core::OpenState::write(path, edit, core::Shown::asFound(fields), backup);
    if (!outcome)
        return failed(outcome.failure());
    // The file differs from what the edit was based on. That counts as a failed write, and the
    // message names the fields concerned.
    if (outcome.value().stale())
        return {core::exitcode::writeFailed, {}, core::driftMessage(outcome.value().drifted, commandLine) + "\n"};
    Output output;
    // A warning does not make the command fail: its text goes to the error output and the exit
    // code stays at its default.
    if (outcome.value().warning)
        output.err = core::describe(*outcome.value().warning, commandLine) + "\n";
    return output;
}

} // namespace velkarn::mainwindow::script
