// Where each emulator keeps its states, as the page tells a player after a download: the
// rows of the player's own system, named when there are several.
#include "savestate/formats/places.h"
#include "savestate/openstate.h"
#include "support/edits.h"
#include "support/emulatorfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

// GCC 12 takes the tables of kinds below (vectors inside an array's aggregates) for
// uninitialized; they are not, and Clang agrees.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace {

using namespace velkarn::savestate::formats;
using velkarn::savestate::Bytes;
using velkarn::savestate::OpenState;
using namespace velkarn::testing;

// What a computer's player reads after RetroArch's own sentence: the handhelds that keep
// RetroArch's states on their cards.
const std::string retroArchHandhelds =
    " Onion OS loads it from Saves/CurrentProfile/states/Supafaust on the SD card, for its default SNES core (its "
    "Game.state.auto at every start). RetroPie loads it from beside the game in ~/RetroPie/roms/snes (from a "
    "computer, the roms network share). Batocera and Knulli load it from /userdata/saves/snes (from a computer, "
    "saves/snes in the share folder). muOS loads it from MUOS/save/state on the SD card, in the folder named after "
    "the core. On a handheld, load that slot from the game's own menu afterwards: its preview picture keeps showing "
    "the old state.";

// Each case fixes the whole text for one kind of file and one set of systems. Several emulators
// give several sentences, in table order, and the system is named only where the folders differ
// between the player's systems.
TEST(StatePlaces, TheSentenceNamesTheFoldersOfThePlayersSystem)
{
    using enum Container;
    // One call of whereItGoes and its full answer.
    struct Case {
        FileKind kind;
        // More than one when the player's system can't be told apart further, such as Linux with
        // or without Flatpak.
        std::vector<System> systems;
        // Compared character for character, so spaces and full stops count; the handhelds' text
        // brings its own leading space.
        std::string says;
    };
    // Pairs of cases show what changes the text. Bsnes with Rzip and RetroArch gets the handhelds'
    // sentences, bare Bsnes does not, and neither does a RetroArch file on Android. RetroArch's
    // two Linux folders differ, so both are given with their system; Mednafen's is the same on
    // both, so it is given once, unlabelled. Gzip Snes9x names one emulator on Windows but three
    // on Android.
    const Case cases[] = {
        {{Family::Snes9x, {Rzip, RetroArch}}, {System::Windows},
         "RetroArch loads it from the states folder in RetroArch's own folder (beside retroarch.exe)." +
             retroArchHandhelds},
        {{Family::Bsnes, {Rzip, RetroArch}}, {System::MacOS},
         "RetroArch loads it from ~/Documents/RetroArch/states (the portable or Steam build: ~/Library/Application "
         "Support/RetroArch/states)." +
             retroArchHandhelds},
        {{Family::Bsnes}, {System::Linux, System::LinuxFlatpak},
         "RetroArch loads it from: on Linux, ~/.config/retroarch/states ($XDG_CONFIG_HOME/retroarch/states where that "
         "is set); with RetroArch from Flathub or on a Steam Deck, ~/.var/app/org.libretro.RetroArch/config/retroarch/"
         "states (with EmuDeck: ~/Emulation/saves/retroarch/states)."},
        // A handheld's stream on a computer: the card's folder, and the word on its preview.
        {{Family::Snes9x2005}, {System::Windows},
         "MinUI loads it from .userdata/shared/SFC-snes9x2005_plus on the SD card, named Game.sfc.st0 to .st8 (.st9 is "
         "Resume; .userdata is a hidden folder on macOS and Linux). On a handheld, load that slot from the game's own "
         "menu afterwards: its preview picture keeps showing the old state."},
        {{Family::Supafaust, {RetroArch}}, {System::Android},
         "RetroArch loads it from /storage/emulated/0/RetroArch/states (newer builds keep it in the app's own folder)."},
        {{Family::Mednafen, {Gzip}}, {System::Linux, System::LinuxFlatpak},
         "Mednafen loads it from ~/.mednafen/mcs, named Game.HASH.mc0 to .mc9."},
        {{Family::Snes9x, {Gzip}}, {System::Windows}, "Snes9x loads it from the Saves folder beside snes9x.exe."},
        {{Family::Snes9x}, {System::Windows},
         "RetroArch loads it from the states folder in RetroArch's own folder (beside retroarch.exe)."},
        {{Family::Bsnes, {BsnesArchive}}, {System::Windows, System::MacOS, System::Linux},
         "bsnes loads it from beside the game, or the folder set in Settings > Paths > States."},
        {{Family::Snes9x}, {System::IOS},
         "RetroArch loads it from its states folder in Files (On My iPhone > RetroArch > states). Delta loads it from "
         "inside the app: its Import on a state replaces that state with this file, picked in Files (its Export gives "
         "the state as a file)."},
        {{Family::Ares}, {System::Linux},
         "ares loads it from beside the game, or Super Famicom in the Saves folder set in ares (Settings > Paths > "
         "Saves), named Game.bs1 to Game.bs9."},
        {{Family::Snes9x, {Gzip}}, {System::Android},
         "Snes9x loads it from beside the game, in Snes9x EX+ (named Game.0N.frz; its auto-save Game.0A.frz). Snes9x EX "
         "loads it from beside the game, or the saves folder set in the app (named Game.0N.s96). Lemuroid loads it from "
         "Android/data/com.swordfish.lemuroid/files/states/snes9x (Game.state, .slot1 to .slot4)."},
        {{Family::Zsnes}, {System::MacOS}, "ZSNES loads it from its states folder."},
        // A Linux player, whose emulator may come from Flathub: Snes9x's and bsnes's own folders.
        {{Family::Snes9x, {Gzip}}, {System::Linux, System::LinuxFlatpak},
         "Snes9x loads it from beside the game, or ~/.snes9x/savestate (the folder the GTK port may be set to)."},
        {{Family::Bsnes, {BsnesArchive}}, {System::Linux, System::LinuxFlatpak},
         "bsnes loads it from beside the game, or the folder set in Settings > Paths > States."},
    };
    // The expected sentence doubles as the failure message, since the cases carry no name of their
    // own.
    for (const Case& c : cases)
        EXPECT_EQ(whereItGoes(c.kind, c.systems), c.says) << c.says;
}

// A player is sent only to emulators that load the file they downloaded.
TEST(StatePlaces, EachKindOfFileNamesExactlyTheEmulatorsThatLoadIt)
{
    using enum Container;
    // No system here: the list covers every platform, where whereItGoes narrows it to the
    // player's.
    struct Case {
        FileKind kind;
        // Order counts, as vectors are compared element by element. It must not be empty, because
        // the failure message reads its front().
        std::vector<std::string> loaders;
    };
    // The containers matter as much as the family. Supafaust's bare stream goes to MinUI, but
    // inside RetroArch's containers it goes to RetroArch and the handhelds. A bare Snes9x stream
    // goes to RetroArch, OpenEmu and Delta, and the same family under Gzip to Snes9x, Snes9x EX
    // and Lemuroid.
    const Case cases[] = {
        {{Family::Snes9x, {Rzip, RetroArch}}, {"RetroArch", "Onion OS", "RetroPie", "Batocera", "muOS"}},
        {{Family::Snes9x, {RetroArch}}, {"RetroArch", "Onion OS", "RetroPie", "Batocera", "muOS"}},
        {{Family::Bsnes, {Rzip}}, {"RetroArch", "Onion OS", "RetroPie", "Batocera", "muOS"}},
        {{Family::Supafaust, {Rzip, RetroArch}}, {"RetroArch", "Onion OS", "RetroPie", "Batocera", "muOS"}},
        {{Family::Supafaust}, {"MinUI"}},
        {{Family::Snes9x2005}, {"MinUI"}},
        {{Family::Mednafen, {Gzip}}, {"Mednafen"}},
        {{Family::Snes9x}, {"RetroArch", "OpenEmu", "Delta"}},
        {{Family::Bsnes}, {"RetroArch"}},
        {{Family::Snes9x, {Gzip}}, {"Snes9x", "Snes9x EX", "Lemuroid"}},
        {{Family::Bsnes, {BsnesArchive}}, {"bsnes"}},
        {{Family::Bsnes, {BsnesQuickState}}, {"bsnes"}},
        {{Family::Mesen2, {Mesen2}}, {"Mesen 2"}},
        {{Family::Ares}, {"ares"}},
        {{Family::Zsnes}, {"ZSNES"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(emulatorsLoading(c.kind), c.loaders) << c.loaders.front();
}

// Each row's words are about its own emulator: they name no other one, and no folder another
// emulator keeps its states in.
TEST(StatePlaces, NoRowNamesAnotherEmulatorOrItsFolder)
{
    // Matching is case-sensitive, so a program's file name such as retroarch.exe or snes9x.exe
    // doesn't count as naming the emulator. A new emulator needs its name here, or other rows
    // could mention it unnoticed.
    const std::vector<std::string> names{"RetroArch", "Snes9x", "bsnes", "Mesen", "ares", "ZSNES", "Delta",
                                         "Lemuroid", "OpenEmu", "Snes9x EX", "Flathub", "EmuDeck", "Mednafen",
                                         "Onion OS", "MinUI", "RetroPie", "Batocera", "Knulli", "muOS"};
    // A name stands alone: "Snes9x EX+" is Snes9x's own Android port, not Snes9x EX.
    const auto names_ = [](std::string_view text, std::string_view name) {
        // A hit inside a longer word doesn't end the search: it resumes one character on, as the
        // name may still stand alone later in the text.
        for (std::size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
            const std::size_t end = at + name.size();
            // Turns down "ares" inside "shares". The cast is needed because isalnum is undefined
            // for a negative char, which a byte of UTF-8 text can be.
            const bool before = at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]));
            // The end-of-text test comes first and keeps text[end] in range. In "Snes9x EX+",
            // "Snes9x" is turned down for the " EX" that follows and "Snes9x EX" for the plus
            // sign.
            const bool after = end == text.size() || !(std::isalnum(static_cast<unsigned char>(text[end])) ||
                                                       text[end] == '+' || (text[end] == ' ' && text.substr(end).starts_with(" EX")));
            if (before && after)
                return true;
        }
        return false;
    };
    // What a row's emulator may name of itself: its own name and those of its own apps and setups.
    const std::map<std::string_view, std::vector<std::string>> own{
        {"RetroArch", {"RetroArch", "Flathub", "EmuDeck"}}, {"Snes9x", {"Snes9x"}},
        {"bsnes (standalone)", {"bsnes"}}, {"Mesen 2", {"Mesen"}}, {"ares", {"ares"}}, {"ZSNES", {"ZSNES"}},
        {"Delta", {"Delta"}}, {"Lemuroid", {"Lemuroid"}}, {"OpenEmu", {"OpenEmu"}}, {"Snes9x EX", {"Snes9x EX"}},
        {"Mednafen", {"Mednafen"}}, {"Onion OS", {"Onion OS"}}, {"MinUI", {"MinUI"}}, {"RetroPie", {"RetroPie"}},
        {"Batocera", {"Batocera", "Knulli"}}, {"muOS", {"muOS"}}};
    // Gathered in full before any row is checked, so that a row is held against the folders of
    // rows after it as well as before it.
    std::vector<std::pair<std::string_view, std::string>> folders;
    for (const StatePlace& place : statePlaces()) {
        // A row may have no folder; it adds nothing to this list, but its words are still checked
        // below.
        if (place.folder)
            folders.emplace_back(place.emulator, std::string(place.folder->folder));
    }
    for (const StatePlace& place : statePlaces()) {
        // A row for an emulator missing from the map stops the test here with its name, where
        // own.at() would throw. Adding an emulator to the table therefore means adding it to the
        // map.
        ASSERT_TRUE(own.count(place.emulator)) << place.emulator;
        const std::vector<std::string>& mine = own.at(place.emulator);
        // Both pieces of a row's text that can reach the player are searched.
        for (const std::string_view text : {std::string_view(place.sentence), std::string_view(place.onSystem)}) {
            for (const std::string& name : names) {
                if (std::find(mine.begin(), mine.end(), name) == mine.end()) {
                    EXPECT_FALSE(names_(text, name)) << place.emulator << " names " << name << ": " << text;
                }
            }
            // Folders are looked for as plain substrings, without the whole-word rule used for
            // names, so a longer path that contains one also counts.
            for (const auto& [emulator, folder] : folders) {
                // Compared by emulator, not by row: RetroArch's ordinary and Flatpak folders
                // belong to the same one and may appear in each other's text.
                if (emulator != place.emulator) {
                    EXPECT_EQ(text.find(folder), std::string_view::npos) << place.emulator << ": " << text;
                }
            }
        }
    }
}

// What a file is comes from its bytes, as data: RetroArch's RZIP around a bare bsnes core
// stream (as RetroArch wrote before its RASTATE) goes to RetroArch's folder, not to standalone
// bsnes's, and a standalone bsnes archive to bsnes's.
TEST(StatePlaces, AFileIsKnownByWhatItHolds)
{
    using enum Container;
    const Bytes stream = readAll(emulatorFixture("bsnes115_sa1.state"));
    // Built in memory from a bare stream, so RZIP is the one layer around it. The name Game.state
    // says nothing of bsnes; the family has to come from the bytes.
    const OpenState wrapped = OpenState::of("Game.state", rzipOf(stream, 131072));
    ASSERT_TRUE(wrapped.ok()) << refusalText(wrapped);
    EXPECT_EQ(wrapped.kind(), "bsnes (RZIP)");
    // Rzip alone, without RetroArch: the list holds just the layers really found.
    EXPECT_EQ(wrapped.fileKind(), (FileKind{Family::Bsnes, {Rzip}}));
    const System linux[] = {System::Linux};
    // The RZIP layer is enough to bring in the handhelds' sentences, which a bare Bsnes stream on
    // Linux does not get.
    EXPECT_EQ(whereItGoes(wrapped.fileKind(), linux),
              "RetroArch loads it from ~/.config/retroarch/states ($XDG_CONFIG_HOME/retroarch/states where that is set)." +
                  retroArchHandhelds);
    // A real file from an emulator and the kind its bytes must give.
    struct Case {
        const char* fixture;
        FileKind kind;
    };
    // Files ending in .state come out as four different families, so the extension can't settle
    // it. Layers are listed from the outside in: RZIP, then RetroArch's own container within it.
    // The snes9x2010 stream counts as Snes9x, while snes9x2005_plus has a family of its own, and
    // both Mednafen files give the same kind.
    const Case cases[] = {
        {"retroarch_bsnes115_sa1.state", {Family::Bsnes, {Rzip, RetroArch}}},
        {"retroarch_snes9x_sa1_uncompressed.state", {Family::Snes9x, {RetroArch}}},
        {"snes9x_sa1.000", {Family::Snes9x, {Gzip}}},
        {"snes9x_sa1.state", {Family::Snes9x}},
        {"bsnes115_sa1.bsz", {Family::Bsnes, {BsnesArchive}}},
        {"bsnes115_sa1_slot1.bst", {Family::Bsnes, {BsnesQuickState}}},
        {"mesen2_sa1.mss", {Family::Mesen2, {Mesen2}}},
        {"supafaust_sa1.state", {Family::Supafaust}},
        {"snes9x2005_plus_sa1.state", {Family::Snes9x2005}},
        {"snes9x2010_sa1.state", {Family::Snes9x}},
        {"mednafen_snes_faust_sa1.mc0", {Family::Mednafen, {Gzip}}},
        {"mednafen_snes_sa1.mc0", {Family::Mednafen, {Gzip}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpenState::of(c.fixture, readAll(emulatorFixture(c.fixture))).fileKind(), c.kind) << c.fixture;
}

// The Load dialog's side bar offers the folders of the user's own on Linux, in this order.
TEST(StatePlaces, TheLoadDialogFoldersComeFromTheTable)
{
    // Kept in table order without sorting, because the order of the rows is the order the dialog
    // shows.
    std::vector<std::string> folders;
    for (const StatePlace& place : statePlaces()) {
        // Label and folder are joined into one string, so a change to either shows in the
        // comparison. Rows without a folder have no place in the side bar.
        if (place.folder)
            folders.push_back(std::string(place.folder->label) + " " + std::string(place.folder->folder));
    }
    // The folders are relative, and not all to the same place: RetroArch's sentence puts
    // retroarch/states under ~/.config, while .mednafen/mcs lies directly in the home folder. A
    // row that gains or loses a folder, or moves, has to be changed here too.
    EXPECT_EQ(folders, (std::vector<std::string>{"RetroArch retroarch/states",
                                                 "RetroArch (Flatpak) .var/app/org.libretro.RetroArch/config/retroarch/states",
                                                 "Snes9x .snes9x/savestate", "Mesen 2 Mesen2/SaveStates", "ZSNES .zsnes",
                                                 "Mednafen .mednafen/mcs"}));
}

} // namespace
