// The page's way into the core: the same open-file model and write path as the desktop's
// windows, over files in the module's in-memory file system. Texts from the page's boxes
// are parsed here, at the edge; every sentence comes from the core.

#include "savestate/faults/failure.h"
#include "savestate/formats/formats.h"
#include "savestate/game/inventory.h"
#include "savestate/game/names.h"
#include "savestate/game/party.h"
#include "savestate/openstate.h"
#include "savestate/textform.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace velkarn::web {

namespace {

using emscripten::val;
namespace core = savestate;
namespace inv = savestate::inventory;

// Every field the page shows, in the page's order: the party's, each character's rows,
// the pockets' slots, then what each character wears.
struct PageField {
    core::SaveField field;
    std::string label;
    std::string group; // "party", a character's command-line name, a pocket's label, "worn"
    std::string key;   // the command line's name for a number: "coins", "mario.max-hp"
    bool writable = true;
    std::optional<inv::Pocket> pocket = {};
    std::optional<core::Character> wearer = {};
    std::optional<inv::Gear> gear = {};
    std::size_t slot = 0; // a pocket's slot, from 1
};

const std::vector<PageField>& pageFields()
{
    static const std::vector<PageField> fields = [] {
        std::vector<PageField> all;
        for (const core::PartyInfo& party : core::partyInfo)
            all.push_back({core::partyField(party.field), std::string(party.label), "party",
                           std::string(party.commandName)});
        for (const core::CharacterInfo& character : core::party) {
            for (const core::RowInfo& row : core::rowInfo) {
                if (core::partyRow(row.row))
                    continue; // the party's FP, shown once among the party's fields
                all.push_back({core::rowField(character.character, row.row), core::rowLabel(character.character, row.row),
                               std::string(character.commandName),
                               std::string(character.commandName) + "." + std::string(row.commandName),
                               row.row != core::Row::Experience});
            }
        }
        for (const inv::Pocket pocket : inv::pockets) {
            for (std::size_t slot = 0; slot < inv::slotCount(pocket); ++slot) {
                const core::SaveField field = inv::slotField(pocket, slot);
                all.push_back({field, core::nameOf(field), std::string(inv::pocketLabel(pocket)), {}, true, pocket,
                               std::nullopt, std::nullopt, slot + 1});
            }
        }
        for (const core::CharacterInfo& character : core::party) {
            for (const inv::Gear gear : inv::gears) {
                const core::SaveField field = inv::gearField(character.character, gear);
                all.push_back({field, core::nameOf(field), "worn", {}, true, std::nullopt, character.character, gear});
            }
        }
        return all;
    }();
    return fields;
}

std::vector<core::SaveField> savedFields()
{
    std::vector<core::SaveField> fields;
    for (const PageField& page : pageFields())
        fields.push_back(page.field);
    return fields;
}

std::optional<std::size_t> indexOf(const core::SaveField& field)
{
    const auto& fields = pageFields();
    const auto it = std::find_if(fields.begin(), fields.end(), [&](const PageField& p) { return p.field == field; });
    if (it == fields.end())
        return std::nullopt;
    return static_cast<std::size_t>(it - fields.begin());
}

val ids(const std::vector<const inv::Item*>& items)
{
    val array = val::array();
    for (const inv::Item* item : items)
        array.call<void>("push", int{item->id});
    return array;
}

// A name the in-memory file system takes: the file's own, without any folder.
std::string fileName(const std::string& given)
{
    std::string name = std::filesystem::path(given).filename().string();
    if (name.empty() || name == "." || name == "..")
        name = "state";
    return name;
}

void putFile(const std::string& name, const val& bytes)
{
    const auto data = emscripten::convertJSArrayToNumberVector<std::uint8_t>(bytes);
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

val bytesOf(const std::vector<std::uint8_t>& bytes)
{
    return val::global("Uint8Array").new_(emscripten::typed_memory_view(bytes.size(), bytes.data()));
}

std::optional<std::vector<std::uint8_t>> takeFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ::unlink(name.c_str());
    return bytes;
}

std::string emulatorOf(const std::string& kind)
{
    for (const auto& emulator : core::formats::emulators()) {
        if (kind.rfind(emulator.name, 0) == 0)
            return std::string(emulator.name);
    }
    return {};
}

// The values the page shows, one per field (null where none could be read), and the
// first reason one could not.
struct Values {
    val list = val::array();
    std::optional<core::Failure> failure;
};

Values valuesOf(const core::OpenState& state)
{
    Values values;
    values.failure = state.refusal();
    for (const PageField& page : pageFields()) {
        const auto value = state.read(page.field);
        values.list.call<void>("push", value ? val(value.value()) : val::null());
        if (!value && !values.failure)
            values.failure = value.failure();
    }
    return values;
}

std::string text(const core::Failure& failure) { return core::describe(failure); }

} // namespace

// What the page lays out, from the core's tables.
val layout()
{
    val result = val::object();
    val fields = val::array();
    for (const PageField& page : pageFields()) {
        val entry = val::object();
        entry.set("label", page.label);
        entry.set("group", page.group);
        entry.set("key", page.key);
        entry.set("writable", page.writable);
        if (page.pocket) {
            entry.set("choices", ids(inv::offered(*page.pocket)));
            entry.set("slot", page.slot);
        }
        if (page.gear) {
            entry.set("choices", ids(inv::offered(*page.wearer, *page.gear)));
            entry.set("wearer", std::string(core::infoOf(*page.wearer).name));
        }
        fields.call<void>("push", entry);
    }
    result.set("fields", fields);
    val characters = val::array();
    for (const core::CharacterInfo& character : core::party) {
        val entry = val::object();
        entry.set("name", std::string(character.name));
        entry.set("key", std::string(character.commandName));
        characters.call<void>("push", entry);
    }
    result.set("characters", characters);
    val pockets = val::array();
    for (const inv::Pocket pocket : inv::pockets)
        pockets.call<void>("push", std::string(inv::pocketLabel(pocket)));
    result.set("pockets", pockets);
    val gears = val::array();
    for (const inv::Gear gear : inv::gears)
        gears.call<void>("push", std::string(inv::gearLabel(gear)));
    result.set("gears", gears);
    val names = val::object();
    for (const inv::Item& item : inv::items())
        names.set(int{item.id}, std::string(item.name));
    result.set("itemNames", names);
    result.set("empty", int{inv::none});
    result.set("wasteBasket", int{inv::wasteBasket});
    result.set("busyWarning", std::string(inv::busyWarning));
    result.set("specialWarning", std::string(inv::specialWarning));
    return result;
}

// "Unknown (0xE4)" and the like, for an ID the page has no name for.
std::string slotText(int id) { return inv::slotText(static_cast<std::uint8_t>(id)); }

// Opens a state from its bytes, under its own name.
val openState(const std::string& givenName, const val& bytes)
{
    const std::string name = fileName(givenName);
    putFile(name, bytes);
    const core::OpenState state = core::OpenState::open(name);
    ::unlink(name.c_str());
    val result = val::object();
    result.set("name", name);
    Values values = valuesOf(state);
    result.set("values", values.list);
    result.set("ok", !values.failure.has_value());
    if (values.failure)
        result.set("message", text(*values.failure));
    result.set("kind", state.kind());
    result.set("emulator", emulatorOf(state.kind()));
    result.set("busy", state.ok() && state.looksBusy());
    return result;
}

// Saves the page's changes into the file's current bytes through the one write path.
// request: texts [[field, text]...] of the boxes changed, pockets [null | [ids]] by pocket,
// worn [[field, id]...], shown [value | null] by field, backup.
val saveState(const std::string& givenName, const val& bytes, const val& request)
{
    const std::string name = fileName(givenName);
    const auto& fields = pageFields();
    val result = val::object();
    result.set("ok", false);

    core::Shown shown;
    const val shownValues = request["shown"];
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const val value = shownValues[i];
        shown.show(fields[i].field, value.isNull() || value.isUndefined() ? std::nullopt
                                                                          : std::optional<int>(value.as<int>()));
    }

    core::Edit edit;
    std::optional<core::Failure> mistyped;
    const val texts = request["texts"];
    const auto textCount = texts["length"].as<std::size_t>();
    for (std::size_t i = 0; i < textCount; ++i) {
        const auto index = texts[i][0].as<std::size_t>();
        if (index >= fields.size() || !fields[index].writable)
            continue;
        const auto value = core::parse(texts[i][1].as<std::string>(), fields[index].field);
        if (!value) {
            if (!mistyped)
                mistyped = value.failure();
            continue;
        }
        edit.values.push_back({fields[index].field, value.value()});
    }
    const val pockets = request["pockets"];
    for (const inv::Pocket pocket : inv::pockets) {
        const val list = pockets[static_cast<std::size_t>(pocket)];
        if (list.isNull() || list.isUndefined())
            continue;
        std::vector<std::uint8_t> wanted;
        for (const int id : emscripten::vecFromJSArray<int>(list))
            wanted.push_back(static_cast<std::uint8_t>(id));
        edit.pocket(pocket) = wanted;
    }
    const val worn = request["worn"];
    const auto wornCount = worn["length"].as<std::size_t>();
    for (std::size_t i = 0; i < wornCount; ++i) {
        const auto index = worn[i][0].as<std::size_t>();
        if (index < fields.size() && fields[index].gear)
            edit.worn.push_back({*fields[index].wearer, *fields[index].gear, static_cast<std::uint8_t>(worn[i][1].as<int>())});
    }

    putFile(name, bytes);
    const std::string backupName = name + ".bak";
    ::unlink(backupName.c_str());
    if (mistyped) {
        // A file that cannot be written is the news before a box left empty because of it.
        const auto fits = core::OpenState::open(name).holdsAll(savedFields());
        ::unlink(name.c_str());
        const core::Failure failure = fits ? *mistyped : fits.failure();
        result.set("message", text(failure));
        if (failure.field)
            if (const auto index = indexOf(*failure.field))
                result.set("focus", *index);
        return result;
    }
    const auto outcome = core::OpenState::write(name, edit, shown, request["backup"].as<bool>());
    const auto written = takeFile(name);
    const auto backup = takeFile(backupName);
    if (!outcome) {
        const core::Failure& failure = outcome.failure();
        result.set("message", outcome.error({}));
        if (failure.field)
            if (const auto index = indexOf(*failure.field))
                result.set("focus", *index);
        return result;
    }
    result.set("values", valuesOf(outcome.value().now).list);
    if (outcome.value().stale()) {
        result.set("stale", true);
        result.set("message", core::driftMessage(outcome.value().drifted));
        return result;
    }
    result.set("ok", true);
    if (outcome.value().warning)
        result.set("message", text(*outcome.value().warning));
    if (written)
        result.set("bytes", bytesOf(*written));
    if (backup)
        result.set("backup", bytesOf(*backup));
    return result;
}

// The desktop's sentence for a backup copy that could not be written.
std::string backupRefused(const std::string& givenName, const std::string& reason)
{
    return text(core::Failure{.kind = core::Fault::BackupFailed, .path = fileName(givenName) + ".bak", .detail = reason});
}

// The desktop's sentence for a file the browser would not let the page write.
std::string writeRefused(const std::string& givenName, const std::string& reason)
{
    return text(core::Failure{.kind = core::Fault::ReplaceFailed, .path = fileName(givenName), .detail = reason});
}

EMSCRIPTEN_BINDINGS(velkarn)
{
    emscripten::function("layout", &layout);
    emscripten::function("slotText", &slotText);
    emscripten::function("openState", &openState);
    emscripten::function("saveState", &saveState);
    emscripten::function("backupRefused", &backupRefused);
    emscripten::function("writeRefused", &writeRefused);
}

} // namespace velkarn::web
