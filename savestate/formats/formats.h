#pragma once

#include "savestate/formats/format.h"

#include <optional>
#include <span>
#include <string>

namespace velkarn::savestate::formats {

// Every format Velkarn edits, and where each may stand. Adding a format is its own file, a
// row here and rows in the other tables docs/new-format.md lists.
struct Known {
    const StreamFormat* format;
    bool bare;          // a file of its own
    bool packed;        // the stream inside a compressed container
    bool retroArchCore; // the core state inside a RetroArch state
};

[[nodiscard]] std::span<const Known> knownFormats();

// Where an emulator keeps its states: a folder under the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config) or home folder. The Load dialog opens in the first
// that exists, by preference.
struct StateFolder {
    std::string_view label; // the side bar's name for it
    enum class Under { Config, Home } under;
    std::string_view folder;
    int preference; // 1 first
};

// Each emulator whose states Velkarn edits, as the user meets it: its name in messages, its
// entry in the Load dialog's filter (empty: none of its own) and the endings its states'
// names usually have (the page installed as an app offers to open those). Where it keeps
// its states is in places.h.
struct Emulator {
    std::string_view name;
    std::string_view filter;
    std::string_view endings; // ".zst .zs1", separated by spaces
    bool toldByStart = true;  // its files start in a way of their own, which messages may name
};

[[nodiscard]] std::span<const Emulator> emulators();
// The Load dialog's entry for every kind of file Velkarn reads, as "label|pattern;pattern":
// each emulator's patterns, and the names of the apps' states no emulator's entry matches.
[[nodiscard]] std::string everyStateFilter();
[[nodiscard]] std::span<const ContainerFormat* const> containers();

} // namespace velkarn::savestate::formats
