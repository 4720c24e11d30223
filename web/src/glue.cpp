// The page's way into the core: one edit session of the open file, over files in the module's
// in-memory file system. Bytes and changes named by field key come in; the session's answer
// goes out. Every rule is the core's, and so is every sentence but the page's own about
// the browser (page/*.js).

#include "savestate/faults/failure.h"
#include "savestate/files/wholefile.h"
#include "savestate/formats/formats.h"
#include "savestate/formats/places.h"
#include "savestate/game/inventory.h"
#include "savestate/game/fields.h"
#include "savestate/game/names.h"
#include "savestate/game/party.h"
#include "savestate/session.h"
#include "savestate/words/words.h"
#include "web/src/pageedits.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <unistd.h>

namespace velkarn::web {

namespace {

using emscripten::val;
namespace core = savestate;
namespace inv = savestate::inventory;

// What the controls hold, by key: {text, typed} for a box, {id} for a slot or gear.
void take(PageView& view, const val& held)
{
    for (const core::Field& field : core::fields()) {
        const val entry = held[field.key];
        if (entry.isUndefined() || entry.isNull())
            continue;
        if (field.number()) {
            const val text = entry["text"];
            view.holdText(field.id, text.isString() ? text.as<std::string>() : std::string(), entry["typed"].isTrue());
        } else {
            const val id = entry["id"];
            view.holdItem(field.id, id.isNumber() ? static_cast<std::uint8_t>(id.as<int>()) : 0);
        }
    }
}

// What the session showed since the last call, by key (null where the file gave none).
val shown(PageView& view)
{
    val result = val::object();
    for (const auto& [field, value] : view.takeShown())
        result.set(core::keyOf(field), value ? val(*value) : val::null());
    return result;
}

std::unique_ptr<PageEdits>& page()
{
    static std::unique_ptr<PageEdits> open;
    return open;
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

std::string text(const core::Failure& failure) { return core::describe(failure); }

std::string backupName(const std::string& name) { return core::backupPath(name).filename().string(); }

} // namespace

// What the page lays out: the core's fields by key, with their words and what each slot offers.
val layout()
{
    val result = val::object();
    val fields = val::array();
    for (const core::Field& field : core::fields()) {
        val entry = val::object();
        entry.set("key", field.key);
        entry.set("label", core::nameOf(field.place));
        entry.set("writable", field.writable);
        switch (field.kind) {
        case core::Field::Kind::Total:
        case core::Field::Kind::Row:
            entry.set("group", field.character ? std::string(core::infoOf(*field.character).commandName) : "party");
            entry.set("negative", field.place.takes(-1));
            break;
        case core::Field::Kind::Slot:
            entry.set("group", inv::pocketLabel(*field.pocket));
            entry.set("choices", ids(inv::offered(*field.pocket)));
            entry.set("slot", field.slot + 1);
            break;
        case core::Field::Kind::Gear:
            entry.set("group", "worn");
            entry.set("choices", ids(inv::offered(*field.character, *field.gear)));
            entry.set("wearer", std::string(core::infoOf(*field.character).name));
            break;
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
        pockets.call<void>("push", inv::pocketLabel(pocket));
    result.set("pockets", pockets);
    val gears = val::array();
    for (const inv::Gear gear : inv::gears)
        gears.call<void>("push", inv::gearLabel(gear));
    result.set("gears", gears);
    val names = val::object();
    for (const inv::Item& item : inv::items())
        names.set(int{item.id}, std::string(item.name));
    result.set("itemNames", names);
    result.set("empty", int{inv::none});
    result.set("wasteBasket", int{inv::wasteBasket});
    result.set("busyWarning", inv::busyWarning());
    result.set("specialWarning", inv::specialWarning());
    return result;
}

// "Unknown (0xE4)" and the like, for an ID the page has no name for.
std::string slotText(int id) { return inv::slotText(static_cast<std::uint8_t>(id)); }

// The states of a file of several as the session last read or wrote them, as the chooser
// lists them, and the one chosen.
void setStates(val& result, const core::EditSession& session)
{
    val choices = val::array();
    for (const core::formats::StateChoice& choice : core::formats::newestFirst(session.state().states())) {
        val entry = val::object();
        entry.set("name", choice.name);
        entry.set("time", choice.time);
        choices.call<void>("push", entry);
    }
    result.set("states", choices);
    result.set("chosen", session.chosen());
}

// Opens a state from its bytes, under its own name: a new session of the page. chosen names
// the state of a file that holds several (empty: the one it opens by default).
val openState(const std::string& givenName, const val& bytes, const std::string& chosen)
{
    const std::string name = fileName(givenName);
    putFile(name, bytes);
    auto& open = page();
    open = std::make_unique<PageEdits>();
    const auto failure = open->session().load(name, chosen, &open->view());
    ::unlink(name.c_str());
    const core::OpenState& state = open->session().state();
    val result = val::object();
    result.set("name", name);
    result.set("show", shown(open->view()));
    result.set("ok", !failure.has_value());
    if (failure)
        result.set("message", text(*failure));
    result.set("kind", state.kind());
    result.set("busy", state.ok() && state.looksBusy());
    setStates(result, open->session());
    return result;
}

// Nothing when the controls, held: {key: {text, typed} | {id}}, hold a change to write; else
// the sentence that says nothing was changed.
std::string unchanged(const val& held)
{
    auto& open = page();
    if (!open)
        return {};
    take(open->view(), held);
    if (!open->changes().empty())
        return {};
    return core::report(core::Answer{.nothingChanged = true}).text;
}

// Max HP/FP of the character (its command-line name): the texts its boxes take, by key.
val fillMaxHpFp(const std::string& characterKey)
{
    val fills = val::object();
    auto& open = page();
    const auto character = std::find_if(core::party.begin(), core::party.end(),
                                        [&](const core::CharacterInfo& c) { return c.commandName == characterKey; });
    if (!open || character == core::party.end())
        return fills;
    for (const auto& [field, value] : open->fillMaxHpFp(character->character))
        fills.set(core::keyOf(field), value);
    return fills;
}

// Saves the controls' changes into the file's current bytes through the session.
// request: held (what the controls hold when the Save runs, as unchanged takes it), backup.
// The answer: ok, message (the core's report), focus (a key), stale, nothing (nothing was
// changed), show (the values to show by key), busy (the file looks saved in a battle), bytes
// and backup (the files' new bytes), states and chosen (the file's states as written).
val saveState(const std::string& givenName, const val& bytes, const val& request)
{
    const std::string name = fileName(givenName);
    val result = val::object();
    result.set("ok", false);
    auto& open = page();
    if (!open)
        return result;
    take(open->view(), request["held"]);
    open->session().setBackup(request["backup"].isTrue());

    putFile(name, bytes);
    const std::string backup = backupName(name);
    ::unlink(backup.c_str());
    const core::Answer answer = open->save();
    const auto written = takeFile(name);
    const auto backupBytes = takeFile(backup);
    result.set("show", shown(open->view()));
    // The note on a state saved in a battle follows the file the session read last.
    const core::OpenState& now = open->session().state();
    result.set("busy", now.ok() && now.looksBusy());
    if (answer.focus)
        result.set("focus", core::keyOf(*answer.focus));
    const core::Report said = core::report(answer);
    if (!said.text.empty())
        result.set("message", said.text);
    if (!said.ok()) {
        result.set("stale", said.kind == core::Report::Kind::Stale);
        return result;
    }
    result.set("nothing", said.kind == core::Report::Kind::NothingChanged);
    result.set("ok", true);
    setStates(result, open->session());
    if (written)
        result.set("bytes", bytesOf(*written));
    if (backupBytes)
        result.set("backup", bytesOf(*backupBytes));
    return result;
}

// The page could not write the bytes the last save answered: the file still holds bytes, and
// the page's view rests again on what it was shown before the save.
void saveFailed(const std::string& givenName, const val& bytes)
{
    auto& open = page();
    if (!open)
        return;
    const std::string name = fileName(givenName);
    putFile(name, bytes);
    open->saveFailed();
    ::unlink(name.c_str());
}

// The picture of the screen kept with the named state of the open file (empty: the one shown),
// as {width, height, rgb}: three bytes a pixel, rows top to bottom; null where there is none.
val picture(const std::string& state)
{
    auto& open = page();
    if (!open)
        return val::null();
    const auto found = open->session().state().picture(state);
    if (!found)
        return val::null();
    val result = val::object();
    result.set("width", found->width);
    result.set("height", found->height);
    // A copy of the page's own: the core's memory may move before the page draws it.
    result.set("rgb", bytesOf(found->rgb).call<val>("slice"));
    return result;
}

// The name of the picture file its emulator writes beside the open state, which the page
// reads where the player handed it over too: RetroArch's Game.state.png, OpenEmu's ScreenShot
// beside State in the folder opened; empty where there is none.
std::string pictureBeside(bool fromFolder)
{
    auto& open = page();
    if (!open || !open->session().state().ok() || !open->session().state().states().empty())
        return {};
    const core::OpenState& state = open->session().state();
    const std::filesystem::path place = fromFolder ? std::filesystem::path("state.oesavestate") / "State" : state.path();
    return core::formats::pictureBeside(place, state.fileKind()).filename().string();
}

// Where the emulators that write such a file as the one open load a downloaded state from, on
// the systems named ("windows", "macos", "linux", "android", "ios"; none: every one).
std::string whereItGoes(const val& systems)
{
    using core::formats::System;
    std::vector<System> chosen;
    for (const std::string& name : emscripten::vecFromJSArray<std::string>(systems)) {
        if (name == "windows")
            chosen.push_back(System::Windows);
        else if (name == "macos")
            chosen.push_back(System::MacOS);
        else if (name == "linux")
            chosen.insert(chosen.end(), {System::Linux, System::LinuxFlatpak});
        else if (name == "android")
            chosen.push_back(System::Android);
        else if (name == "ios")
            chosen.push_back(System::IOS);
    }
    if (chosen.empty())
        chosen = {System::Windows, System::MacOS, System::Linux, System::LinuxFlatpak, System::Android, System::IOS};
    auto& open = page();
    if (!open)
        return {};
    return core::formats::whereItGoes(open->session().state().fileKind(), chosen);
}

// The desktop's sentence for a backup copy that could not be written.
std::string backupRefused(const std::string& givenName, const std::string& reason)
{
    return text(core::Failure{.kind = core::Fault::BackupFailed, .path = backupName(fileName(givenName)), .detail = reason});
}

// The desktop's sentence for a folder that holds no state (an OpenEmu bundle without State).
std::string folderRefused(const std::string& givenName)
{
    return text(core::Failure{.kind = core::Fault::IsFolder, .path = fileName(givenName)});
}

// The desktop's sentence for a file the browser would not let the page read again at a Save.
std::string readRefused(const std::string& givenName, const std::string& reason)
{
    return text(core::Failure{.kind = core::Fault::NotReadable, .path = fileName(givenName), .detail = reason});
}

// The desktop's sentence for a file the browser would not let the page write.
std::string writeRefused(const std::string& givenName, const std::string& reason)
{
    return text(core::Failure{.kind = core::Fault::ReplaceFailed, .path = fileName(givenName), .detail = reason});
}

// The page's catalog for the core: translations by English text, as the page's catalogs.js
// holds them (a list of forms for a counted text), with the language's plural rule.
class PageCatalog final : public core::words::Catalog {
public:
    PageCatalog(const val& entries, bool manyAfterOne, std::string language)
        : manyAfterOne_(manyAfterOne), language_(std::move(language))
    {
        const val keys = val::global("Object").call<val>("keys", entries);
        const auto count = keys["length"].as<unsigned>();
        for (unsigned i = 0; i < count; ++i) {
            const std::string key = keys[i].as<std::string>();
            const val entry = entries[key];
            std::vector<std::string> forms;
            if (entry.isArray()) {
                const auto n = entry["length"].as<unsigned>();
                for (unsigned f = 0; f < n; ++f)
                    forms.push_back(entry[f].as<std::string>());
            } else {
                forms.push_back(entry.as<std::string>());
            }
            forms_.emplace(key, std::move(forms));
        }
    }

    std::string find(std::string_view text) const override
    {
        const auto found = forms_.find(std::string(text));
        return found == forms_.end() || found->second.empty() ? std::string() : found->second.front();
    }

    std::string findCounted(std::string_view one, std::string_view, std::int64_t n) const override
    {
        const auto found = forms_.find(std::string(one));
        if (found == forms_.end() || found->second.empty())
            return {};
        const std::size_t index = (manyAfterOne_ ? n > 1 : n != 1) ? 1 : 0;
        return found->second[std::min(index, found->second.size() - 1)];
    }

    std::string language() const override { return language_; }

private:
    std::unordered_map<std::string, std::vector<std::string>> forms_;
    bool manyAfterOne_;
    std::string language_;
};

// The page's language ("de", "pt-BR") for the core's sentences, labels and the numbers typed
// from now on; no entries: English.
void useCatalog(const val& entries, bool manyAfterOne, const std::string& language)
{
    core::words::use(std::make_shared<PageCatalog>(entries, manyAfterOne, language));
}

EMSCRIPTEN_BINDINGS(velkarn)
{
    emscripten::function("useCatalog", &useCatalog);
    emscripten::function("layout", &layout);
    emscripten::function("slotText", &slotText);
    emscripten::function("openState", &openState);
    emscripten::function("unchanged", &unchanged);
    emscripten::function("fillMaxHpFp", &fillMaxHpFp);
    emscripten::function("saveState", &saveState);
    emscripten::function("saveFailed", &saveFailed);
    emscripten::function("backupName", &backupName);
    emscripten::function("whereItGoes", &whereItGoes);
    emscripten::function("picture", &picture);
    emscripten::function("pictureBeside", &pictureBeside);
    emscripten::function("backupRefused", &backupRefused);
    emscripten::function("writeRefused", &writeRefused);
    emscripten::function("readRefused", &readRefused);
    emscripten::function("folderRefused", &folderRefused);
}

} // namespace velkarn::web
