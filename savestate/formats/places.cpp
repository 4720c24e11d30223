#include "savestate/formats/places.h"

#include <algorithm>
#include <array>
#include <vector>

namespace velkarn::savestate::formats {

namespace {

using Under = StateFolder::Under;

// Read from each emulator's own sources (RetroArch's platform drivers, Snes9x's ports and
// Snes9x EX+, bsnes's paths, Mesen 2's ConfigManager, ZSNES 1.51, EmuDeck's scripts).
const std::array<StatePlace, 21> places{{
    {"RetroArch", System::Windows, "the states folder in RetroArch's own folder (beside retroarch.exe)"},
    {"RetroArch", System::MacOS,
     "~/Documents/RetroArch/states (the portable or Steam build: ~/Library/Application Support/RetroArch/states)"},
    {"RetroArch", System::Linux, "~/.config/retroarch/states ($XDG_CONFIG_HOME/retroarch/states where that is set)",
     StateFolder{"RetroArch", Under::Config, "retroarch/states", 1}},
    {"RetroArch", System::LinuxFlatpak,
     "~/.var/app/org.libretro.RetroArch/config/retroarch/states (with EmuDeck: ~/Emulation/saves/retroarch/states)",
     StateFolder{"RetroArch (Flatpak)", Under::Home, ".var/app/org.libretro.RetroArch/config/retroarch/states", 2}},
    {"RetroArch", System::Android,
     "/storage/emulated/0/RetroArch/states (newer builds keep it in the app's own folder)"},
    {"Snes9x", System::Windows, "the Saves folder beside snes9x.exe"},
    {"Snes9x", System::MacOS, "~/Library/Application Support/Snes9x/Freezes (named Game.000.frz and so on)"},
    {"Snes9x", System::Linux, "beside the game, or ~/.snes9x/savestate (the folder the GTK port may be set to)",
     StateFolder{"Snes9x", Under::Home, ".snes9x/savestate", 4}},
    {"Snes9x", System::LinuxFlatpak, "beside the game"},
    {"Snes9x", System::Android, "beside the game, in Snes9x EX+ (named Game.0N.frz; its auto-save Game.0A.frz)"},
    {"bsnes (standalone)", System::Windows, "beside the game, or the folder set in Settings > Paths > States"},
    {"bsnes (standalone)", System::MacOS, "beside the game, or the folder set in Settings > Paths > States"},
    {"bsnes (standalone)", System::Linux, "beside the game, or the folder set in Settings > Paths > States"},
    {"bsnes (standalone)", System::LinuxFlatpak, "beside the game, or the folder set in Settings > Paths > States"},
    {"Mesen 2", System::Windows, "Documents\\Mesen2\\SaveStates (portable: the SaveStates folder beside Mesen.exe)"},
    {"Mesen 2", System::MacOS, "~/Library/Application Support/Mesen2/SaveStates"},
    {"Mesen 2", System::Linux, "~/.config/Mesen2/SaveStates ($XDG_CONFIG_HOME/Mesen2/SaveStates where that is set)",
     StateFolder{"Mesen 2", Under::Config, "Mesen2/SaveStates", 3}},
    {"ZSNES", System::Windows, "beside the game"},
    {"ZSNES", System::Linux, "~/.zsnes", StateFolder{"ZSNES", Under::Home, ".zsnes", 5}},
    // Delta keeps its states inside the app; its own Import replaces one with a file.
    {"Snes9x", System::IOS, "Delta: its Import on a state replaces that state with this file, picked in Files"},
    {"RetroArch", System::IOS, "Delta: its Import on a state replaces that state with this file, picked in Files"},
}};

std::string_view systemName(System system)
{
    switch (system) {
    case System::Windows: return "on Windows";
    case System::MacOS: return "on macOS";
    case System::Linux: return "on Linux";
    case System::LinuxFlatpak: return "with RetroArch from Flathub or on a Steam Deck";
    case System::Android: return "on Android";
    case System::IOS: return "on iOS";
    }
    return {};
}

} // namespace

std::span<const StatePlace> statePlaces() { return places; }

std::string whereItGoes(std::string_view emulator, std::span<const System> systems)
{
    // A libretro core's state lives where RetroArch keeps states.
    const std::string_view keeper = emulator == "bsnes" ? std::string_view("RetroArch") : emulator;
    std::vector<const StatePlace*> rows;
    for (const StatePlace& place : places) {
        if (place.emulator == keeper && std::find(systems.begin(), systems.end(), place.system) != systems.end())
            rows.push_back(&place);
    }
    // Two rows of the same words (bsnes on every system) say them once.
    const bool alike =
        std::all_of(rows.begin(), rows.end(), [&](const StatePlace* p) { return p->words == rows.front()->words; });
    std::string intro = emulator == "bsnes"                ? "A bsnes core"
                        : emulator == "bsnes (standalone)" ? "bsnes"
                                                           : std::string(emulator);
    intro += " loads it from";
    if (rows.empty())
        return intro + " its states folder.";
    if (rows.size() == 1 || alike)
        return intro + " " + std::string(rows.front()->words) + ".";
    std::string text = intro + ":";
    for (std::size_t i = 0; i < rows.size(); ++i)
        text += std::string(i == 0 ? " " : "; ") + std::string(systemName(rows[i]->system)) + ", " +
                std::string(rows[i]->words);
    return text + ".";
}

} // namespace velkarn::savestate::formats
