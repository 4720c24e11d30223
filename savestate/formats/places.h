#pragma once

#include "savestate/formats/formats.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velkarn::savestate::formats {

// The systems a player may keep states on. LinuxFlatpak: an emulator installed from Flathub,
// as on a Steam Deck, where it keeps a folder of its own. Handheld: a small device's system
// (Onion OS, MinUI, RetroPie …), whose card the player reads on a computer: its rows are said
// on every desktop system.
enum class System { Windows, MacOS, Linux, LinuxFlatpak, Android, IOS, Handheld };

// The kinds of file an emulator writes, as a set: what a player may put in its folder.
enum Writes : unsigned {
    ZsnesStates = 1,
    Snes9xGzip = 2,        // standalone Snes9x and Snes9x EX+
    Snes9xStream = 4,      // a bare Snes9x stream: the libretro core, Delta
    BsnesStream = 8,       // a bare bsnes stream: a libretro core
    RetroArchStates = 16,  // RetroArch's own RASTATE or RZIP around a core's
    BsnesStandalone = 32,  // bsnes's own archive or quick state
    Mesen2States = 64,
    AresStates = 128,
    SupafaustStream = 256,  // a bare Beetle Supafaust stream: MinUI's SUPA pak
    Snes9x2005Stream = 512, // a bare snes9x2005 stream: MinUI's own frontend
    MednafenStates = 1024,  // Mednafen's own .mc files
};
// The one a file is.
[[nodiscard]] Writes writtenAs(const FileKind& kind);

// Where one emulator keeps its states on one system, in words a player follows ("beside the
// game" where it depends on where the player put it), which kinds of file it takes there,
// and, where it is one folder of the user's, that folder for the Load dialog's side bar.
// The words are whole texts for the catalog: the sentence said where only this row is, and
// the clause, naming the system, said among the emulator's other systems.
struct StatePlace {
    std::string_view emulator; // "bsnes (standalone)" for bsnes itself, unlike its libretro core
    System system;
    const char* sentence; // "RetroArch loads it from ~/.config/retroarch/states (…)."
    const char* onSystem; // "on Linux, ~/.config/retroarch/states (…)"
    unsigned writes;
    std::optional<StateFolder> folder = std::nullopt;
};

[[nodiscard]] std::span<const StatePlace> statePlaces();

// Every emulator that loads such a file, by the name its sentence gives it, in the table's order.
[[nodiscard]] std::vector<std::string> emulatorsLoading(const FileKind& kind);

// "RetroArch loads it from ..." for every emulator that writes such a file on the systems
// given, each system named when there are several.
[[nodiscard]] std::string whereItGoes(const FileKind& kind, std::span<const System> systems);

} // namespace velkarn::savestate::formats
