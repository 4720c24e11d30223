/*
 * Reads or writes a save state from plain names and strings, and answers with an exit code and
 * text for the two output streams instead of printing. Both show and set read through one flat
 * field list: the named fields first, then the inventory's, so a value's position alone says what
 * it belongs to. The name table, the table and JSON layouts and the index arithmetic therefore
 * have to keep one order. In set, names and items are checked before the file is opened; number
 * texts travel on as typed, inside box edits, and faults come back through one mapping to exit
 * codes.
 */
#include "script.h"

#include "commands.h"
#include "inventory.h"
#include "textform.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <optional>

namespace velkarn::savestate::script {

namespace {

struct CharacterName {
    const char* name;
    Character character;
};

// The Characters menu's order.
constexpr std::array<CharacterName, 5> characters{{
    {"mario", Character::Mario},
    {"mallow", Character::Mallow},
    {"geneo", Character::Geneo},
    {"bowser", Character::Bowser},
    {"toadstool", Character::ToadStool},
}};

struct FieldName {
    const char* name;
    CharacterField field;
};

// This order fixes the position of a character's values in the flat list, as well as the rows of
// the table and the keys of the JSON, so reordering it moves all of them together.
constexpr std::array<FieldName, 9> characterFields{{
    {"experience", CharacterField::Experience},
    {"level", CharacterField::Level},
    {"hp", CharacterField::HP},
    {"max-hp", CharacterField::AvailableHP},
    {"agility", CharacterField::Agility},
    {"attack", CharacterField::Attack},
    {"defense", CharacterField::Defense},
    {"magic-defense", CharacterField::MagicDefense},
    {"magic-power", CharacterField::MagicPower},
}};

// Must equal the number of party entries at the head of makeNames(): show() takes it as the index
// of the first character's first value. A party field added there without raising this shifts all
// the character values by one.
constexpr std::size_t partyCount = 5;

std::vector<Named> makeNames()
{
    std::vector<Named> names{
        {"coins", partyField(PartyField::Coins), true},
        {"frog-coins", partyField(PartyField::FrogCoins), true},
        {"cookies", partyField(PartyField::CookiesStored), true},
        {"fp", partyField(PartyField::PartyFP), true},
        {"max-fp", partyField(PartyField::PartyAvailableFP), true},
    };
    for (const auto& character : characters) {
        // Fields run inside characters, so one character's nine values lie side by side. With five
        // party fields first, "mallow.level" lands at 5 + 1 * 9 + 1 = 15.
        for (const auto& field : characterFields)
            names.push_back({std::string(character.name) + "." + field.name,
                             characterField(character.character, field.field),
                             field.field != CharacterField::Experience});
    }
    return names;
}

std::vector<SaveField> allFields()
{
    std::vector<SaveField> fields;
    // Keeps the order of namedFields(), which lets callers use an index into the names as an index
    // into the values read.
    for (const Named& named : namedFields())
        fields.push_back(named.field);
    return fields;
}

// Every named field, then the inventory's.
std::vector<SaveField> fieldsWithInventory()
{
    std::vector<SaveField> fields = allFields();
    const std::vector<SaveField> inventoryFields = inventory::allFields();
    // The inventory goes last so that its values can be cut off as one tail, starting at
    // namedFields().size().
    fields.insert(fields.end(), inventoryFields.begin(), inventoryFields.end());
    return fields;
}

int exitFor(Fault kind)
{
    // A fault not listed here falls to the default and exits as FileRefused, so a new fault about
    // a typed value or a failed write needs its own case.
    switch (kind) {
    case Fault::BoxEmpty:
    case Fault::NotANumber:
    case Fault::OutOfRange:
    case Fault::ValueDoesNotFit:
    case Fault::NotInPocket:
    case Fault::WasteBasketKept:
    case Fault::TooManyItems:
    case Fault::CannotWear:
    case Fault::UnknownItem:
        return BadValue;
    case Fault::WriteFailed:
    case Fault::FlushFailed:
    case Fault::BackupFailed:
    case Fault::ReplaceFailed:
    case Fault::ChangedOnDisk:
    case Fault::EncodeFailed:
    case Fault::FolderNotFlushed:
        return WriteFailed;
    default:
        return FileRefused;
    }
}

// A name as JSON writes it (the table's names hold no quotes or backslashes), or as it is.
std::string quotedIf(std::string name, bool json)
{
    if (json) {
        name.insert(name.begin(), '"');
        name.push_back('"');
    }
    return name;
}

std::string itemList(const std::vector<std::uint8_t>& pocket, bool json)
{
    std::string list;
    for (const std::uint8_t id : pocket) {
        // Empty slots are skipped, so gaps between items don't show. A pocket with nothing in it
        // gives "[]" in JSON and "-" in the table.
        if (id == inventory::none)
            continue;
        if (!list.empty())
            list += ", ";
        list += quotedIf(inventory::nameOf(id), json);
    }
    return json ? "[" + list + "]" : (list.empty() ? "-" : list);
}

std::string worn(std::uint8_t id, bool json)
{
    // The JSON null stands without quotes, which sets an empty slot apart from an item's name.
    if (id == inventory::none)
        return json ? "null" : "-";
    return quotedIf(inventory::nameOf(id), json);
}

// show() prints these names and set() matches them, so a change here alters both the output and
// the accepted input.
constexpr std::array<std::pair<const char*, inventory::Pocket>, 3> pockets{{
    {"items", inventory::Pocket::Items},
    {"special-items", inventory::Pocket::SpecialItems},
    {"equipment", inventory::Pocket::Equipment},
}};
// In the JSON these become keys in the same object as a character's fields, so they must differ
// from the names in characterFields.
constexpr std::array<std::pair<const char*, inventory::Gear>, 3> gearNames{{
    {"weapon", inventory::Gear::Weapon},
    {"armor", inventory::Gear::Armor},
    {"accessory", inventory::Gear::Accessory},
}};

// An item by its name, case-blind, or an ID not in the table as "unknown-0x85".
std::optional<std::uint8_t> itemId(const std::string& name)
{
    if (const inventory::Item* item = inventory::byName(name))
        return item->id;
    return inventory::unknownId(name);
}

std::string trimmed(const std::string& text)
{
    // Text of blanks alone finds no first character and gives an empty string. Otherwise both ends
    // exist: "  Hammer " has first 2 and last 7, so 6 characters are kept.
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

Output failed(const Failure& failure) { return {exitFor(failure.kind), {}, describe(failure) + "\n"}; }

std::string padded(const std::string& text, std::size_t width, bool right)
{
    // The comparison comes before the subtraction because the sizes are unsigned: text wider than
    // the column would wrap to a huge count. Such text is returned whole, without padding.
    const std::string fill(width > text.size() ? width - text.size() : 0, ' ');
    return right ? fill + text : text + fill;
}

} // namespace

const std::vector<Named>& namedFields()
{
    // Built on the first call and left unchanged afterwards, so pointers to its elements stay
    // valid; set() keeps such pointers while it works.
    static const std::vector<Named> names = makeNames();
    return names;
}

Output show(const std::filesystem::path& path, bool json)
{
    // One open reads the fields and the inventory together.
    const std::vector<SaveField> fields = fieldsWithInventory();
    const auto values = readFields(path, fields);
    if (!values)
        return failed(values.failure());
    const std::vector<int>& v = values.value();
    // The 5 party values and 5 * 9 character values come first, so the inventory's part begins at
    // index 50.
    const inventory::Contents contents = inventory::fromValues(std::span(v).subspan(namedFields().size()));
    const auto& names = namedFields();
    Output output;
    if (json) {
        std::string text = "{";
        for (std::size_t i = 0; i < partyCount; ++i)
            text += (i ? ", \"" : "\"") + names[i].name + "\": " + format(v[i]);
        for (const auto& [name, pocket] : pockets)
            text += ", \"" + std::string(name) + "\": " + itemList(contents.pocket(pocket), true);
        // Runs on across characters instead of restarting, which works because these loops nest in
        // the same order as makeNames().
        std::size_t at = partyCount;
        for (const auto& character : characters) {
            text += ", \"" + std::string(character.name) + "\": {";
            for (std::size_t f = 0; f < characterFields.size(); ++f, ++at)
                text += (f ? ", \"" : "\"") + std::string(characterFields[f].name) + "\": " + format(v[at]);
            for (const auto& [name, gear] : gearNames)
                text += ", \"" + std::string(name) + "\": " + worn(contents.wears(character.character, gear), true);
            text += "}";
        }
        output.out = text + "}\n";
        return output;
    }
    // Wide enough for the longest label, "magic-defense" with 13 letters, and one space; the
    // columns likewise fit "toadstool" and one space.
    constexpr std::size_t nameWidth = 14;
    constexpr std::size_t columnWidth = 10;
    constexpr std::size_t gearWidth = 21; // "toadstool.accessory" and two spaces
    for (std::size_t i = 0; i < partyCount; ++i)
        output.out += padded(names[i].name, nameWidth, false) + padded(format(v[i]), columnWidth, true) + "\n";
    output.out += '\n';
    output.out.append(nameWidth, ' ');
    for (const auto& character : characters)
        output.out += padded(character.name, columnWidth, true);
    output.out += "\n";
    for (std::size_t f = 0; f < characterFields.size(); ++f) {
        output.out += padded(characterFields[f].name, nameWidth, false);
        // The table has a row for each field and a column for each character, the reverse of how
        // the values lie, so the index is computed. Bowser's attack is c = 3, f = 5: 5 + 3 * 9 + 5
        // = 37.
        for (std::size_t c = 0; c < characters.size(); ++c)
            output.out += padded(format(v[partyCount + c * characterFields.size() + f]), columnWidth, true);
        output.out += "\n";
    }
    output.out += '\n';
    for (const auto& [name, pocket] : pockets)
        output.out += padded(name, gearWidth, false) + itemList(contents.pocket(pocket), false) + "\n";
    for (const auto& character : characters) {
        for (const auto& [name, gear] : gearNames)
            output.out += padded(std::string(character.name) + "." + name, gearWidth, false) +
                          worn(contents.wears(character.character, gear), false) + "\n";
    }
    return output;
}

Output set(const std::filesystem::path& path, const std::vector<std::pair<std::string, std::string>>& assignments,
           bool backup)
{
    const auto& names = namedFields();
    std::vector<std::pair<const Named*, std::string>> chosen;
    std::vector<std::string> seen;
    inventory::Change change;
    // Asking also records the name, so it must be called once per assignment. Names are compared
    // exactly, and a repeat is refused even when both values agree.
    const auto twice = [&](const std::string& name) {
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
            return true;
        seen.push_back(name);
        return false;
    };
    for (const auto& [name, text] : assignments) {
        if (twice(name))
            return {BadUsage, {}, "The field " + name + " is set twice.\n"};
        // A pocket: exactly these items, in this order.
        const auto pocket = std::find_if(pockets.begin(), pockets.end(), [&](const auto& p) { return name == p.first; });
        if (pocket != pockets.end()) {
            std::vector<std::uint8_t> ids;
            std::size_t from = 0;
            // Blank text skips the loop and leaves the list empty, which asks for an empty pocket.
            // For "A, B" the first round ends at comma 1 and sets from to 2; the second finds no
            // comma, takes the end, 4, and sets from to 5, which stops the loop. A trailing comma
            // gives one more round, with an empty name.
            while (!trimmed(text).empty() && from <= text.size()) {
                const std::size_t comma = std::min(text.find(',', from), text.size());
                const std::string item = trimmed(text.substr(from, comma - from));
                const auto id = itemId(item);
                if (!id)
                    return failed(Failure{.kind = Fault::UnknownItem, .detail = item});
                ids.push_back(*id);
                from = comma + 1;
            }
            (pocket->second == inventory::Pocket::Items          ? change.items
             : pocket->second == inventory::Pocket::SpecialItems ? change.specialItems
                                                                 : change.equipment) = ids;
            continue;
        }
        // A piece of gear: "mario.weapon=Hammer", "none" to take it off.
        const auto dot = name.find('.');
        const auto character = std::find_if(characters.begin(), characters.end(), [&](const CharacterName& c) {
            return dot != std::string::npos && name.substr(0, dot) == c.name;
        });
        // The dot is tested first because npos + 1 wraps to 0, and a bare "weapon" would then
        // match as a whole. A name such as "mario.hp" finds a character but no gear and goes on to
        // the named fields.
        const auto gear = std::find_if(gearNames.begin(), gearNames.end(), [&](const auto& g) {
            return dot != std::string::npos && name.substr(dot + 1) == g.first;
        });
        if (character != characters.end() && gear != gearNames.end()) {
            const std::string item = trimmed(text);
            std::string lower = item;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            const inventory::Item* piece = inventory::byName(item);
            // The lowered copy serves this one comparison, so "None" and "NONE" work too. The item
            // table is asked first; with no match there, "none" is turned into the empty slot's ID
            // below.
            if (!piece && lower != "none")
                return failed(Failure{.kind = Fault::UnknownItem, .detail = item});
            change.worn.push_back({character->character, gear->second, piece ? piece->id : inventory::none});
            continue;
        }
        const auto found = std::find_if(names.begin(), names.end(), [&](const Named& n) { return n.name == name; });
        if (found == names.end())
            return {BadUsage, {}, "There is no field \"" + name + "\"; velkarn --help lists them.\n"};
        // An unknown name is a usage error, but a known field that can't be written counts as a
        // bad value, so the exit codes differ.
        if (!found->writable)
            return {BadValue, {}, name + " is shown, never written.\n"};
        chosen.emplace_back(&*found, text);
    }
    // What the file holds now stands for what a window would have shown; one open reads it all.
    const std::vector<SaveField> fields = fieldsWithInventory();
    const auto now = readFields(path, fields);
    if (!now)
        return failed(now.failure());
    const inventory::Contents held = inventory::fromValues(std::span(now.value()).subspan(names.size()));
    std::vector<BoxEdit> edits;
    for (const auto& [named, text] : chosen) {
        // The pointer's distance from the start of the table is also the index of its value, since
        // the list read begins with the named fields: "frog-coins" gives 1.
        const auto index = static_cast<std::size_t>(named - names.data());
        edits.push_back({named->name, named->field, now.value()[index], text});
    }
    auto inventoryEdits = inventory::edits(held, change);
    if (!inventoryEdits)
        return failed(inventoryEdits.failure());
    // Numbers and inventory go into one list so that a single write carries the whole command.
    edits.insert(edits.end(), inventoryEdits.value().begin(), inventoryEdits.value().end());
    const auto outcome = writeEdits(path, fields, edits, backup);
    if (!outcome)
        return failed(outcome.failure());
    // Fields that changed between the read above and the write are reported as a failed write,
    // with the drifted fields described on standard error.
    if (outcome.value().stale())
        return {WriteFailed, {}, driftMessage(outcome.value().drifted) + "\n"};
    Output output;
    // The write went through, so the code stays Done; a script sees exit 0 with text on standard
    // error.
    if (outcome.value().warning)
        output.err = describe(*outcome.value().warning) + "\n";
    return output;
}

} // namespace velkarn::savestate::script
