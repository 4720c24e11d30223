#include "savestate/formats/places.h"

#include <algorithm>
#include <array>
#include <vector>

namespace velkarn::savestate::formats {

namespace {

using Under = StateFolder::Under;

constexpr const char* aresPlace = words::marked("beside the game, or Super Famicom in the Saves folder set in ares (Settings > "
                                                "Paths > Saves), named Game.bs1 to Game.bs9");

// RetroArch takes its own states and its cores' bare ones.
constexpr unsigned retroArch = RetroArchStates | Snes9xStream | BsnesStream;

// Read from each emulator's own sources (RetroArch's platform drivers, Snes9x's ports and
// Snes9x EX+, bsnes's paths, Mesen 2's ConfigManager, ZSNES 1.51, EmuDeck's scripts).
const std::array<StatePlace, 27> places{{
    {"RetroArch", System::Windows, words::marked("the states folder in RetroArch's own folder (beside retroarch.exe)"), retroArch},
    {"RetroArch", System::MacOS,
     words::marked("~/Documents/RetroArch/states (the portable or Steam build: ~/Library/Application Support/RetroArch/states)"), retroArch},
    {"RetroArch", System::Linux, words::marked("~/.config/retroarch/states ($XDG_CONFIG_HOME/retroarch/states where that is set)"), retroArch,
     StateFolder{"RetroArch", Under::Config, "retroarch/states", 1}},
    {"RetroArch", System::LinuxFlatpak,
     words::marked("~/.var/app/org.libretro.RetroArch/config/retroarch/states (with EmuDeck: ~/Emulation/saves/retroarch/states)"), retroArch,
     StateFolder{"RetroArch (Flatpak)", Under::Home, ".var/app/org.libretro.RetroArch/config/retroarch/states", 2}},
    {"RetroArch", System::Android,
     words::marked("/storage/emulated/0/RetroArch/states (newer builds keep it in the app's own folder)"), retroArch},
    {"Snes9x", System::Windows, words::marked("the Saves folder beside snes9x.exe"), Snes9xGzip},
    {"Snes9x", System::MacOS, words::marked("~/Library/Application Support/Snes9x/Freezes (named Game.000.frz and so on)"), Snes9xGzip},
    {"Snes9x", System::Linux, words::marked("beside the game, or ~/.snes9x/savestate (the folder the GTK port may be set to)"), Snes9xGzip,
     StateFolder{"Snes9x", Under::Home, ".snes9x/savestate", 4}},
    {"Snes9x", System::LinuxFlatpak, words::marked("beside the game"), Snes9xGzip},
    {"Snes9x", System::Android, words::marked("beside the game, in Snes9x EX+ (named Game.0N.frz; its auto-save Game.0A.frz)"), Snes9xGzip},
    {"bsnes (standalone)", System::Windows, words::marked("beside the game, or the folder set in Settings > Paths > States"), BsnesStandalone},
    {"bsnes (standalone)", System::MacOS, words::marked("beside the game, or the folder set in Settings > Paths > States"), BsnesStandalone},
    {"bsnes (standalone)", System::Linux, words::marked("beside the game, or the folder set in Settings > Paths > States"), BsnesStandalone},
    {"bsnes (standalone)", System::LinuxFlatpak, words::marked("beside the game, or the folder set in Settings > Paths > States"), BsnesStandalone},
    {"Mesen 2", System::Windows, words::marked("Documents\\Mesen2\\SaveStates (portable: the SaveStates folder beside Mesen.exe)"), Mesen2States},
    {"Mesen 2", System::MacOS, "~/Library/Application Support/Mesen2/SaveStates", Mesen2States},
    {"Mesen 2", System::Linux, words::marked("~/.config/Mesen2/SaveStates ($XDG_CONFIG_HOME/Mesen2/SaveStates where that is set)"), Mesen2States,
     StateFolder{"Mesen 2", Under::Config, "Mesen2/SaveStates", 3}},
    {"ares", System::Windows, aresPlace, AresStates},
    {"ares", System::MacOS, aresPlace, AresStates},
    {"ares", System::Linux, aresPlace, AresStates},
    {"Snes9x EX", System::Android, words::marked("beside the game, or the saves folder set in the app (named Game.0N.s96)"), Snes9xGzip},
    {"Lemuroid", System::Android, words::marked("Android/data/com.swordfish.lemuroid/files/states/snes9x (Game.state, .slot1 to .slot4)"),
     Snes9xGzip},
    {"OpenEmu", System::MacOS,
     words::marked("~/Library/Application Support/OpenEmu/Save States/Super Nintendo (SNES)/GAME/NAME.oesavestate: put it in place "
     "of the State file inside it (Show Package Contents)"),
     Snes9xStream},
    {"ZSNES", System::Windows, words::marked("beside the game"), ZsnesStates},
    {"ZSNES", System::Linux, "~/.zsnes", ZsnesStates, StateFolder{"ZSNES", Under::Home, ".zsnes", 5}},
    // Delta keeps its states inside the app; its own Export gives one as a file, its Import
    // replaces one with a file. RetroArch on iOS keeps its own folder, open to the Files app.
    {"Delta", System::IOS,
     words::marked("inside the app: its Import on a state replaces that state with this file, picked in Files (its Export gives "
     "the state as a file)"),
     Snes9xStream},
    {"RetroArch", System::IOS, words::marked("its states folder in Files (On My iPhone > RetroArch > states)"), retroArch},
}};

// A place on one system, named: "on Windows, beside the game".
std::string onSystem(System system, std::string_view place)
{
    const char* pattern = "{place}";
    switch (system) {
    case System::Windows: pattern = words::marked("on Windows, {place}"); break;
    case System::MacOS: pattern = words::marked("on macOS, {place}"); break;
    case System::Linux: pattern = words::marked("on Linux, {place}"); break;
    case System::LinuxFlatpak: pattern = words::marked("with RetroArch from Flathub or on a Steam Deck, {place}"); break;
    case System::Android: pattern = words::marked("on Android, {place}"); break;
    case System::IOS: pattern = words::marked("on iOS, {place}"); break;
    }
    return words::fill(words::tr(pattern), {{"place", words::tr(place)}});
}

} // namespace

std::span<const StatePlace> statePlaces() { return places; }

Writes writtenAs(const FileKind& kind)
{
    if (kind.holds(Container::Rzip) || kind.holds(Container::RetroArch))
        return RetroArchStates;
    if (kind.holds(Container::BsnesArchive) || kind.holds(Container::BsnesQuickState))
        return BsnesStandalone;
    switch (kind.family) {
    case Family::Zsnes: return ZsnesStates;
    case Family::Snes9x: return kind.holds(Container::Gzip) ? Snes9xGzip : Snes9xStream;
    case Family::Bsnes: return BsnesStream;
    case Family::Mesen2: return Mesen2States;
    case Family::Ares: return AresStates;
    }
    return ZsnesStates;
}

std::string whereItGoes(const FileKind& kind, std::span<const System> systems)
{
    const Writes writes = writtenAs(kind);
    // Every emulator that takes such a file, in the table's order, with its rows there.
    std::vector<std::pair<std::string_view, std::vector<const StatePlace*>>> takers;
    for (const StatePlace& place : places) {
        if (!(place.writes & writes))
            continue;
        auto taker = std::find_if(takers.begin(), takers.end(), [&](const auto& t) { return t.first == place.emulator; });
        if (taker == takers.end())
            taker = takers.insert(takers.end(), {place.emulator, {}});
        if (std::find(systems.begin(), systems.end(), place.system) != systems.end())
            taker->second.push_back(&place);
    }
    // Those with a row on the player's systems; none: each says its states folder.
    if (std::any_of(takers.begin(), takers.end(), [](const auto& t) { return !t.second.empty(); }))
        std::erase_if(takers, [](const auto& t) { return t.second.empty(); });
    std::string said;
    for (const auto& taker : takers) {
        // Named, not bound: Clang before 16 does not let a lambda capture a structured binding.
        const std::string_view emulator = taker.first;
        const std::vector<const StatePlace*>& rows = taker.second;
        const std::string name = emulator == "bsnes (standalone)" ? "bsnes" : std::string(emulator);
        // Two rows of the same words (bsnes on every system) say them once.
        const bool alike = std::all_of(rows.begin(), rows.end(),
                                       [&](const StatePlace* p) { return p->words == rows.front()->words; });
        std::string text;
        if (rows.empty()) {
            text = words::fill(words::tr("{emulator} loads it from its states folder."), {{"emulator", name}});
        } else if (rows.size() == 1 || alike) {
            text = words::fill(words::tr("{emulator} loads it from {place}."),
                               {{"emulator", name}, {"place", words::tr(rows.front()->words)}});
        } else {
            std::string each;
            for (std::size_t i = 0; i < rows.size(); ++i)
                each.append(i == 0 ? "" : "; ").append(onSystem(rows[i]->system, rows[i]->words));
            text = words::fill(words::tr("{emulator} loads it from: {places}."), {{"emulator", name}, {"places", each}});
        }
        if (!said.empty())
            said += ' ';
        said += text;
    }
    return said;
}

} // namespace velkarn::savestate::formats
