#include "script.h"

#include "commands.h"
#include "textform.h"

#include <algorithm>
#include <array>
#include <cstdio>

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
    for (const Named& named : namedFields())
        fields.push_back(named.field);
    return fields;
}

int exitFor(Fault kind)
{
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

Output failed(const Failure& failure) { return {exitFor(failure.kind), {}, describe(failure) + "\n"}; }

std::string padded(const std::string& text, std::size_t width, bool right)
{
    const std::string fill(width > text.size() ? width - text.size() : 0, ' ');
    return right ? fill + text : text + fill;
}

} // namespace

const std::vector<Named>& namedFields()
{
    static const std::vector<Named> names = makeNames();
    return names;
}

Output show(const std::filesystem::path& path, bool json)
{
    const auto values = readFields(path, allFields());
    if (!values)
        return failed(values.failure());
    const std::vector<int>& v = values.value();
    const auto& names = namedFields();
    Output output;
    if (json) {
        std::string text = "{";
        for (std::size_t i = 0; i < partyCount; ++i)
            text += (i ? ", \"" : "\"") + names[i].name + "\": " + format(v[i]);
        std::size_t at = partyCount;
        for (const auto& character : characters) {
            text += ", \"" + std::string(character.name) + "\": {";
            for (std::size_t f = 0; f < characterFields.size(); ++f, ++at)
                text += (f ? ", \"" : "\"") + std::string(characterFields[f].name) + "\": " + format(v[at]);
            text += "}";
        }
        output.out = text + "}\n";
        return output;
    }
    constexpr std::size_t nameWidth = 14;
    constexpr std::size_t columnWidth = 10;
    for (std::size_t i = 0; i < partyCount; ++i)
        output.out += padded(names[i].name, nameWidth, false) + padded(format(v[i]), columnWidth, true) + "\n";
    output.out += '\n';
    output.out.append(nameWidth, ' ');
    for (const auto& character : characters)
        output.out += padded(character.name, columnWidth, true);
    output.out += "\n";
    for (std::size_t f = 0; f < characterFields.size(); ++f) {
        output.out += padded(characterFields[f].name, nameWidth, false);
        for (std::size_t c = 0; c < characters.size(); ++c)
            output.out += padded(format(v[partyCount + c * characterFields.size() + f]), columnWidth, true);
        output.out += "\n";
    }
    return output;
}

Output set(const std::filesystem::path& path, const std::vector<std::pair<std::string, std::string>>& assignments,
           bool backup)
{
    const auto& names = namedFields();
    std::vector<const Named*> chosen;
    for (const auto& [name, text] : assignments) {
        const auto found = std::find_if(names.begin(), names.end(), [&](const Named& n) { return n.name == name; });
        if (found == names.end())
            return {BadUsage, {}, "There is no field \"" + name + "\"; velkarn --help lists them.\n"};
        if (std::find(chosen.begin(), chosen.end(), &*found) != chosen.end())
            return {BadUsage, {}, "The field " + name + " is set twice.\n"};
        if (!found->writable)
            return {BadValue, {}, name + " is shown, never written.\n"};
        chosen.push_back(&*found);
    }
    // What the file holds now stands for what a window would have shown.
    const std::vector<SaveField> fields = allFields();
    const auto now = readFields(path, fields);
    if (!now)
        return failed(now.failure());
    std::vector<BoxEdit> edits;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const auto index = static_cast<std::size_t>(chosen[i] - names.data());
        edits.push_back({chosen[i]->name, chosen[i]->field, now.value()[index], assignments[i].second});
    }
    const auto outcome = writeEdits(path, fields, edits, backup);
    if (!outcome)
        return failed(outcome.failure());
    if (outcome.value().stale())
        return {WriteFailed, {}, driftMessage(outcome.value().drifted) + "\n"};
    Output output;
    if (outcome.value().warning)
        output.err = describe(*outcome.value().warning) + "\n";
    return output;
}

} // namespace velkarn::savestate::script
