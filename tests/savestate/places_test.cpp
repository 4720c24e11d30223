// Where each emulator keeps its states, as the page tells a player after a download: the
// rows of the player's own system, named when there are several.
#include "savestate/formats/places.h"

#include <gtest/gtest.h>

namespace {

using namespace velkarn::savestate::formats;

TEST(StatePlaces, TheSentenceNamesTheFoldersOfThePlayersSystem)
{
    struct Case {
        const char* emulator;
        std::vector<System> systems;
        const char* says;
    };
    const Case cases[] = {
        {"RetroArch", {System::Windows},
         "RetroArch loads it from the states folder in RetroArch's own folder (beside retroarch.exe)."},
        {"RetroArch", {System::MacOS},
         "RetroArch loads it from ~/Documents/RetroArch/states (the portable or Steam build: ~/Library/Application "
         "Support/RetroArch/states)."},
        {"RetroArch", {System::Linux, System::LinuxFlatpak},
         "RetroArch loads it from: on Linux, ~/.config/retroarch/states ($XDG_CONFIG_HOME/retroarch/states where that "
         "is set); with RetroArch from Flathub or on a Steam Deck, ~/.var/app/org.libretro.RetroArch/config/retroarch/"
         "states (with EmuDeck: ~/Emulation/saves/retroarch/states)."},
        {"bsnes", {System::Windows}, "A bsnes core loads it from the states folder in RetroArch's own folder (beside "
                                     "retroarch.exe)."},
        {"bsnes (standalone)", {System::Windows, System::MacOS, System::Linux},
         "bsnes loads it from beside the game, or the folder set in Settings > Paths > States."},
        {"Snes9x", {System::IOS},
         "Snes9x loads it from Delta: its Import on a state replaces that state with this file, picked in Files."},
        {"ZSNES", {System::MacOS}, "ZSNES loads it from its states folder."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(whereItGoes(c.emulator, c.systems), c.says) << c.emulator;
}

// The Load dialog's side bar offers the folders of the user's own on Linux, in this order.
TEST(StatePlaces, TheLoadDialogFoldersComeFromTheTable)
{
    std::vector<std::string> folders;
    for (const StatePlace& place : statePlaces()) {
        if (place.folder)
            folders.push_back(std::string(place.folder->label) + " " + std::string(place.folder->folder));
    }
    EXPECT_EQ(folders, (std::vector<std::string>{"RetroArch retroarch/states",
                                                 "RetroArch (Flatpak) .var/app/org.libretro.RetroArch/config/retroarch/states",
                                                 "Snes9x .snes9x/savestate", "Mesen 2 Mesen2/SaveStates", "ZSNES .zsnes"}));
}

} // namespace
