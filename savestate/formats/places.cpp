/*
 * Holds a table of where each emulator keeps its savestates on each system, and answers from it
 * which emulators load a file and where a player should put it. Each query first has writtenAs()
 * reduce the file to a single Writes bit, then keeps the table rows whose mask has that bit.
 * emulatorsLoading() stops at the names, while whereItGoes() also filters rows by the player's
 * systems and joins their texts into one message. Rows are read in table order, which is therefore
 * the order a player sees.
 */
#include "savestate/formats/places.h"

#include <algorithm>
#include <array>
#include <vector>

namespace velkarn::savestate::formats {

namespace {

using Under = StateFolder::Under;

// RetroArch takes its own states and its cores' bare ones.
constexpr unsigned retroArch = RetroArchStates | Snes9xStream | BsnesStream;

// Read from each emulator's own sources (RetroArch's platform drivers, Snes9x's ports and
// Snes9x EX+, bsnes's paths, Mesen 2's ConfigManager, ZSNES 1.51, EmuDeck's scripts). A
// Flatpak's row stands only where that Flatpak keeps a folder of its own: RetroArch's
// (org.libretro.RetroArch on Flathub, its config under ~/.var/app; EmuDeck's setup points it
// at ~/Emulation/saves). Snes9x and bsnes as Flatpaks load a state from beside the game, as
// their Linux rows say.
const std::array<StatePlace, 34> places{{
    {"RetroArch", System::Windows,
     words::marked("RetroArch loads it from the states folder in RetroArch's own folder (beside retroarch.exe)."),
     words::marked("on Windows, the states folder in RetroArch's own folder (beside retroarch.exe)"),
     retroArch},
    {"RetroArch", System::MacOS,
     words::marked("RetroArch loads it from ~/Documents/RetroArch/states (the portable or Steam build: "
                   "~/Library/Application Support/RetroArch/states)."),
     words::marked("on macOS, ~/Documents/RetroArch/states (the portable or Steam build: ~/Library/Application "
                   "Support/RetroArch/states)"),
     retroArch},
    {"RetroArch", System::Linux,
     words::marked("RetroArch loads it from ~/.config/retroarch/states ($XDG_CONFIG_HOME/retroarch/states where "
                   "that is set)."),
     words::marked("on Linux, ~/.config/retroarch/states ($XDG_CONFIG_HOME/retroarch/states where that is set)"),
     retroArch,
     StateFolder{"RetroArch", Under::Config, "retroarch/states", 1}},
    {"RetroArch", System::LinuxFlatpak,
     words::marked("RetroArch loads it from ~/.var/app/org.libretro.RetroArch/config/retroarch/states (with "
                   "EmuDeck: ~/Emulation/saves/retroarch/states)."),
     words::marked("with RetroArch from Flathub or on a Steam Deck, "
                   "~/.var/app/org.libretro.RetroArch/config/retroarch/states (with EmuDeck: "
                   "~/Emulation/saves/retroarch/states)"),
     retroArch,
     StateFolder{"RetroArch (Flatpak)", Under::Home, ".var/app/org.libretro.RetroArch/config/retroarch/states", 2}},
    {"RetroArch", System::Android,
     words::marked("RetroArch loads it from /storage/emulated/0/RetroArch/states (newer builds keep it in the app's "
                   "own folder)."),
     words::marked("on Android, /storage/emulated/0/RetroArch/states (newer builds keep it in the app's own folder)"),
     retroArch},
    {"Snes9x", System::Windows,
     words::marked("Snes9x loads it from the Saves folder beside snes9x.exe."),
     words::marked("on Windows, the Saves folder beside snes9x.exe"),
     Snes9xGzip},
    {"Snes9x", System::MacOS,
     words::marked("Snes9x loads it from ~/Library/Application Support/Snes9x/Freezes (named Game.000.frz and so "
                   "on)."),
     words::marked("on macOS, ~/Library/Application Support/Snes9x/Freezes (named Game.000.frz and so on)"),
     Snes9xGzip},
    {"Snes9x", System::Linux,
     words::marked("Snes9x loads it from beside the game, or ~/.snes9x/savestate (the folder the GTK port may be "
                   "set to)."),
     words::marked("on Linux, beside the game, or ~/.snes9x/savestate (the folder the GTK port may be set to)"),
     Snes9xGzip,
     StateFolder{"Snes9x", Under::Home, ".snes9x/savestate", 4}},
    {"Snes9x", System::Android,
     words::marked("Snes9x loads it from beside the game, in Snes9x EX+ (named Game.0N.frz; its auto-save "
                   "Game.0A.frz)."),
     words::marked("on Android, beside the game, in Snes9x EX+ (named Game.0N.frz; its auto-save Game.0A.frz)"),
     Snes9xGzip},
    {"bsnes (standalone)", System::Windows,
     words::marked("bsnes loads it from beside the game, or the folder set in Settings > Paths > States."),
     words::marked("on Windows, beside the game, or the folder set in Settings > Paths > States"),
     BsnesStandalone},
    {"bsnes (standalone)", System::MacOS,
     words::marked("bsnes loads it from beside the game, or the folder set in Settings > Paths > States."),
     words::marked("on macOS, beside the game, or the folder set in Settings > Paths > States"),
     BsnesStandalone},
    {"bsnes (standalone)", System::Linux,
     words::marked("bsnes loads it from beside the game, or the folder set in Settings > Paths > States."),
     words::marked("on Linux, beside the game, or the folder set in Settings > Paths > States"),
     BsnesStandalone},
    {"Mesen 2", System::Windows,
     words::marked("Mesen 2 loads it from Documents\\Mesen2\\SaveStates (portable: the SaveStates folder beside "
                   "Mesen.exe)."),
     words::marked("on Windows, Documents\\Mesen2\\SaveStates (portable: the SaveStates folder beside Mesen.exe)"),
     Mesen2States},
    {"Mesen 2", System::MacOS,
     words::marked("Mesen 2 loads it from ~/Library/Application Support/Mesen2/SaveStates."),
     words::marked("on macOS, ~/Library/Application Support/Mesen2/SaveStates"),
     Mesen2States},
    {"Mesen 2", System::Linux,
     words::marked("Mesen 2 loads it from ~/.config/Mesen2/SaveStates ($XDG_CONFIG_HOME/Mesen2/SaveStates where "
                   "that is set)."),
     words::marked("on Linux, ~/.config/Mesen2/SaveStates ($XDG_CONFIG_HOME/Mesen2/SaveStates where that is set)"),
     Mesen2States,
     StateFolder{"Mesen 2", Under::Config, "Mesen2/SaveStates", 3}},
    {"ares", System::Windows,
     words::marked("ares loads it from beside the game, or Super Famicom in the Saves folder set in ares (Settings "
                   "> Paths > Saves), named Game.bs1 to Game.bs9."),
     words::marked("on Windows, beside the game, or Super Famicom in the Saves folder set in ares (Settings > Paths "
                   "> Saves), named Game.bs1 to Game.bs9"),
     AresStates},
    {"ares", System::MacOS,
     words::marked("ares loads it from beside the game, or Super Famicom in the Saves folder set in ares (Settings "
                   "> Paths > Saves), named Game.bs1 to Game.bs9."),
     words::marked("on macOS, beside the game, or Super Famicom in the Saves folder set in ares (Settings > Paths > "
                   "Saves), named Game.bs1 to Game.bs9"),
     AresStates},
    {"ares", System::Linux,
     words::marked("ares loads it from beside the game, or Super Famicom in the Saves folder set in ares (Settings "
                   "> Paths > Saves), named Game.bs1 to Game.bs9."),
     words::marked("on Linux, beside the game, or Super Famicom in the Saves folder set in ares (Settings > Paths > "
                   "Saves), named Game.bs1 to Game.bs9"),
     AresStates},
    {"Snes9x EX", System::Android,
     words::marked("Snes9x EX loads it from beside the game, or the saves folder set in the app (named Game.0N.s96)."),
     words::marked("on Android, beside the game, or the saves folder set in the app (named Game.0N.s96)"),
     Snes9xGzip},
    {"Lemuroid", System::Android,
     words::marked("Lemuroid loads it from Android/data/com.swordfish.lemuroid/files/states/snes9x (Game.state, "
                   ".slot1 to .slot4)."),
     words::marked("on Android, Android/data/com.swordfish.lemuroid/files/states/snes9x (Game.state, .slot1 to "
                   ".slot4)"),
     Snes9xGzip},
    {"OpenEmu", System::MacOS,
     words::marked("OpenEmu loads it from ~/Library/Application Support/OpenEmu/Save States/Super Nintendo "
                   "(SNES)/GAME/NAME.oesavestate: put it in place of the State file inside it (Show Package "
                   "Contents)."),
     words::marked("on macOS, ~/Library/Application Support/OpenEmu/Save States/Super Nintendo "
                   "(SNES)/GAME/NAME.oesavestate: put it in place of the State file inside it (Show Package "
                   "Contents)"),
     Snes9xStream},
    {"ZSNES", System::Windows,
     words::marked("ZSNES loads it from beside the game."),
     words::marked("on Windows, beside the game"),
     ZsnesStates},
    {"ZSNES", System::Linux,
     words::marked("ZSNES loads it from ~/.zsnes."),
     words::marked("on Linux, ~/.zsnes"),
     ZsnesStates, StateFolder{"ZSNES", Under::Home, ".zsnes", 5}},
    // Delta keeps its states inside the app; its own Export gives one as a file, its Import
    // replaces one with a file. RetroArch on iOS keeps its own folder, open to the Files app.
    {"Delta", System::IOS,
     words::marked("Delta loads it from inside the app: its Import on a state replaces that state with this file, "
                   "picked in Files (its Export gives the state as a file)."),
     words::marked("on iOS, inside the app: its Import on a state replaces that state with this file, picked in "
                   "Files (its Export gives the state as a file)"),
     Snes9xStream},
    {"RetroArch", System::IOS,
     words::marked("RetroArch loads it from its states folder in Files (On My iPhone > RetroArch > states)."),
     words::marked("on iOS, its states folder in Files (On My iPhone > RetroArch > states)"),
     retroArch},
    // Mednafen keeps its states in mcs/ of its home folder: ~/.mednafen, or on Windows the
    // folder of mednafen.exe (Mednafen's documentation, "Base Directory").
    {"Mednafen", System::Windows,
     words::marked("Mednafen loads it from the mcs folder beside mednafen.exe, named Game.HASH.mc0 to .mc9."),
     words::marked("on Windows, the mcs folder beside mednafen.exe, named Game.HASH.mc0 to .mc9"),
     MednafenStates},
    {"Mednafen", System::MacOS,
     words::marked("Mednafen loads it from ~/.mednafen/mcs, named Game.HASH.mc0 to .mc9."),
     words::marked("on macOS, ~/.mednafen/mcs, named Game.HASH.mc0 to .mc9"),
     MednafenStates},
    {"Mednafen", System::Linux,
     words::marked("Mednafen loads it from ~/.mednafen/mcs, named Game.HASH.mc0 to .mc9."),
     words::marked("on Linux, ~/.mednafen/mcs, named Game.HASH.mc0 to .mc9"),
     MednafenStates, StateFolder{"Mednafen", Under::Home, ".mednafen/mcs", 6}},
    // Handhelds, whose cards a player reads on a computer. Onion OS runs RetroArch with its
    // states by core under Saves/CurrentProfile/states (its retroarch.cfg), Beetle Supafaust
    // its default SNES core; MinUI's frontend writes a core's bare stream to
    // .userdata/shared/TAG-core/ (MinUI's paks: SFC for snes9x2005 plus, SUPA for Supafaust),
    // slot 9 for Resume; RetroPie's RetroArch saves beside the game in roms/snes, shared over
    // the network as "roms"; Batocera and Knulli keep saves/snes in /userdata, shared as
    // "share"; muOS keeps RetroArch's states by core in MUOS/save/state.
    {"Onion OS", System::Handheld,
     words::marked("Onion OS loads it from Saves/CurrentProfile/states/Supafaust on the SD card, for its default SNES "
                   "core (its Game.state.auto at every start)."),
     words::marked("with Onion OS, Saves/CurrentProfile/states/Supafaust on the SD card, for its default SNES core (its "
                   "Game.state.auto at every start)"),
     RetroArchStates},
    {"MinUI", System::Handheld,
     words::marked("MinUI loads it from .userdata/shared/SFC-snes9x2005_plus on the SD card, named Game.sfc.st0 to .st8 "
                   "(.st9 is Resume; .userdata is a hidden folder on macOS and Linux)."),
     words::marked("with MinUI, .userdata/shared/SFC-snes9x2005_plus on the SD card, named Game.sfc.st0 to .st8 (.st9 "
                   "is Resume; .userdata is a hidden folder on macOS and Linux)"),
     Snes9x2005Stream},
    {"MinUI", System::Handheld,
     words::marked("MinUI loads it from .userdata/shared/SUPA-mednafen_supafaust on the SD card (its SUPA pak), named "
                   "Game.sfc.st0 to .st8 (.st9 is Resume; .userdata is a hidden folder on macOS and Linux)."),
     words::marked("with MinUI, .userdata/shared/SUPA-mednafen_supafaust on the SD card (its SUPA pak), named "
                   "Game.sfc.st0 to .st8 (.st9 is Resume; .userdata is a hidden folder on macOS and Linux)"),
     SupafaustStream},
    {"RetroPie", System::Handheld,
     words::marked("RetroPie loads it from beside the game in ~/RetroPie/roms/snes (from a computer, the roms network "
                   "share)."),
     words::marked("with RetroPie, beside the game in ~/RetroPie/roms/snes (from a computer, the roms network share)"),
     RetroArchStates},
    {"Batocera", System::Handheld,
     words::marked("Batocera and Knulli load it from /userdata/saves/snes (from a computer, saves/snes in the share "
                   "folder)."),
     words::marked("with Batocera or Knulli, /userdata/saves/snes (from a computer, saves/snes in the share folder)"),
     RetroArchStates},
    {"muOS", System::Handheld,
     words::marked("muOS loads it from MUOS/save/state on the SD card, in the folder named after the core."),
     words::marked("with muOS, MUOS/save/state on the SD card, in the folder named after the core"),
     RetroArchStates},
}};

// The predicate saidOn() uses for handheld rows. LinuxFlatpak counts too, so those rows are also
// said when it is the only system asked for.
bool isDesktop(System system)
{
    return system == System::Windows || system == System::MacOS || system == System::Linux ||
           system == System::LinuxFlatpak;
}

// Whether the row is said to a player on those systems: a handheld's on any computer.
bool saidOn(const StatePlace& place, std::span<const System> systems)
{
    // The Handheld value itself is not looked for in the list. One desktop system is enough: a
    // list of Windows alone says the Onion OS row, a list of Android alone does not.
    if (place.system == System::Handheld)
        return std::any_of(systems.begin(), systems.end(), isDesktop);
    // Other rows need their exact system. Linux and LinuxFlatpak are separate here, so both must
    // be in the list for both RetroArch folders to be said.
    return std::find(systems.begin(), systems.end(), place.system) != systems.end();
}

// The table tells standalone bsnes from its libretro core; a player reads "bsnes".
std::string spokenName(std::string_view emulator)
{
    // Only the wording changes; the table's own name stays the key by which whereItGoes() groups
    // rows.
    return emulator == "bsnes (standalone)" ? "bsnes" : std::string(emulator);
}

} // namespace

// The span views the table itself, which lives as long as the program, so a caller may keep it.
std::span<const StatePlace> statePlaces() { return places; }

// Gives exactly one bit, although a row's mask may hold several, so callers test a match with a
// plain &. The order of the tests decides: wrappers first, then the family inside.
Writes writtenAs(const FileKind& kind)
{
    // What loads a wrapped file depends on the wrapper, not on the core's stream inside. A Snes9x
    // stream in RetroArch's container is RetroArchStates, 16, which the OpenEmu and Delta rows,
    // with mask 4, do not match; judged by family it would be Snes9xStream and they would.
    if (kind.holds(Container::Rzip) || kind.holds(Container::RetroArch))
        return RetroArchStates;
    // A file of Family::Bsnes in either of these containers must be caught before the switch,
    // which would call it BsnesStream: the RetroArch rows take that bit and the standalone bsnes
    // rows do not.
    if (kind.holds(Container::BsnesArchive) || kind.holds(Container::BsnesQuickState))
        return BsnesStandalone;
    switch (kind.family) {
    case Family::Zsnes: return ZsnesStates;
    // One family splits by compression: gzip goes to the Snes9x, Snes9x EX and Lemuroid rows,
    // anything else to RetroArch, OpenEmu and Delta.
    case Family::Snes9x: return kind.holds(Container::Gzip) ? Snes9xGzip : Snes9xStream;
    case Family::Bsnes: return BsnesStream;
    case Family::Mesen2: return Mesen2States;
    case Family::Ares: return AresStates;
    case Family::Supafaust: return SupafaustStream;
    case Family::Snes9x2005: return Snes9x2005Stream;
    case Family::Mednafen: return MednafenStates;
    }
    return ZsnesStates;
}

// Takes no account of the player's systems, unlike whereItGoes(): an emulator is listed if a row
// of its on some system takes the file. A bare Snes9x stream gives RetroArch, OpenEmu, Delta.
std::vector<std::string> emulatorsLoading(const FileKind& kind)
{
    const Writes writes = writtenAs(kind);
    std::vector<std::string> names;
    for (const StatePlace& place : places) {
        const std::string name = spokenName(place.emulator);
        // RetroArch's mask is 16 | 4 | 8 = 28, and 28 & 4 is not zero, so a bare Snes9x stream
        // matches its row for each system; the search keeps the name from being added again.
        if ((place.writes & writes) && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

// Works in three passes: group the matching rows by emulator, drop emulators with no row on the
// player's systems unless that would drop them all, then write one sentence for each one left. A
// gzip Snes9x state asked for on Windows alone matches Snes9x, Snes9x EX and Lemuroid, but the
// last two have only Android rows, so just the Snes9x sentence is said.
std::string whereItGoes(const FileKind& kind, std::span<const System> systems)
{
    const Writes writes = writtenAs(kind);
    // Every emulator that takes such a file, in the table's order, with its rows there.
    std::vector<std::pair<std::string_view, std::vector<const StatePlace*>>> takers;
    // The loop variable must stay a reference: takers keeps &place, and the address of a copy
    // would dangle after its turn. Pointers into the constant table stay valid while the vectors
    // grow and shrink.
    for (const StatePlace& place : places) {
        // A file can match some of an emulator's rows and not others: MinUI's two rows have masks
        // 512 and 256, so a Supafaust stream, 256, brings in only the second.
        if (!(place.writes & writes))
            continue;
        // A new emulator is appended, which keeps the table's order. insert() may move the
        // vector's storage, so the iterator it returns replaces the old one for the use below.
        auto taker = std::find_if(takers.begin(), takers.end(), [&](const auto& t) { return t.first == place.emulator; });
        if (taker == takers.end())
            taker = takers.insert(takers.end(), {place.emulator, {}});
        // The emulator is in the list by now even if this row is not said. Its empty entry lets
        // the message still name it when no emulator has a row on the player's systems.
        if (saidOn(place, systems))
            taker->second.push_back(&place);
    }
    // Those with a row on the player's systems; none: each says its states folder.
    if (std::any_of(takers.begin(), takers.end(), [](const auto& t) { return !t.second.empty(); }))
        std::erase_if(takers, [](const auto& t) { return t.second.empty(); });
    // From here on either every taker has rows or none has. With an empty list of systems none
    // has, and each emulator gets the general sentence.
    std::string said;
    for (const auto& taker : takers) {
        const std::string_view emulator = taker.first;
        const std::vector<const StatePlace*>& rows = taker.second;
        const std::string name = spokenName(emulator);
        // Two rows of the same words (bsnes on every system) say them once.
        const bool alike = std::all_of(rows.begin(), rows.end(), [&](const StatePlace* p) {
            // Compares the text, since equal literals need not share an address. For no rows
            // std::all_of is true without calling this, so front() is not touched on an empty
            // vector.
            return std::string_view(p->sentence) == rows.front()->sentence;
        });
        std::string text;
        // Must stay the first branch: alike is also true for no rows, and the next branch calls
        // front(). The phrase goes to tr() before the name is filled in, so one text serves every
        // emulator.
        if (rows.empty()) {
            text = words::fill(words::tr("{emulator} loads it from its states folder."), {{"emulator", name}});
        } else if (rows.size() == 1 || alike) {
            // The row's own sentence already names its emulator, so nothing is filled in. The
            // standalone bsnes rows share one sentence, so a player on Windows and Linux reads it
            // once.
            text = words::tr(rows.front()->sentence);
        } else {
            // Joins the clauses that name their system. A gzip Snes9x state for Windows and macOS
            // reads, in English, "Snes9x loads it from: on Windows, the Saves folder beside
            // snes9x.exe; on macOS, ..." and so on. The clauses carry no full stop because the
            // sentence around them ends with one.
            std::string each;
            for (std::size_t i = 0; i < rows.size(); ++i)
                each.append(i == 0 ? "" : "; ").append(words::tr(rows[i]->onSystem));
            // The clauses were translated one at a time above, since which of them are joined
            // depends on the systems asked for.
            text = words::fill(words::tr("{emulator} loads it from: {places}."), {{"emulator", name}, {"places", each}});
        }
        if (!said.empty())
            said += ' ';
        said += text;
    }
    // A device shows the picture it kept of a slot, not the state the file now holds.
    const bool handheld = std::any_of(takers.begin(), takers.end(), [](const auto& t) {
        // Asked of the rows that were kept, so it follows the systems: a RetroArch file on Windows
        // brings in Onion OS, RetroPie, Batocera and muOS, while the same file on Android brings
        // in none of them.
        return std::any_of(t.second.begin(), t.second.end(), [](const StatePlace* p) { return p->system == System::Handheld; });
    });
    // A handheld row kept means at least one sentence was written, so the leading space needs no
    // test here. The hint is added once, however many handheld rows there were.
    if (handheld)
        said += " " + words::tr("On a handheld, load that slot from the game's own menu afterwards: its preview "
                                "picture keeps showing the old state.");
    return said;
}

} // namespace velkarn::savestate::formats
