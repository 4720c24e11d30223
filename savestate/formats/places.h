#pragma once

#include "savestate/formats/formats.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velkarn::savestate::formats {

// The systems a player may keep states on. A Steam Deck is Linux, with RetroArch from Flathub.
enum class System { Windows, MacOS, Linux, LinuxFlatpak, Android, IOS };

// Where one emulator keeps its states on one system, in words a player follows ("beside the
// game" where it depends on where the player put it), and, where it is one folder of the
// user's, that folder for the Load dialog's side bar.
struct StatePlace {
    std::string_view emulator; // as emulators() names it; "bsnes (standalone)" for bsnes itself
    System system;
    std::string_view words;
    std::optional<StateFolder> folder = std::nullopt;
};

[[nodiscard]] std::span<const StatePlace> statePlaces();

// "RetroArch loads it from ..." for the systems given, each named when there are several.
[[nodiscard]] std::string whereItGoes(std::string_view emulator, std::span<const System> systems);

} // namespace velkarn::savestate::formats
