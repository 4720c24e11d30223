#pragma once

#include "savestate/formats/picture.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The command line's work, without windows: show every field, or set some. The names of
// items and states are read here; the fields' texts go to the edit session as a window's
// do, which parses them and refuses a name it does not know.
namespace velkarn::commandline::script {

struct Output {
    int code = 0;
    std::string out; // for standard output
    std::string err; // for standard error
};

// An item by the table's name, or "unknown-0x85" for an ID not in it; and back, case-blind.
[[nodiscard]] std::string itemName(std::uint8_t id);
[[nodiscard]] std::optional<std::uint8_t> itemId(std::string_view name);

// The state --slot names in a file of several: "1" to "9" a quick slot, "undo" and "redo"
// bsnes's Undo Last Save and Redo Last Undo (any case), anything else a managed state's name.
[[nodiscard]] std::string stateNamed(std::string_view slot);

// Every field, as a table a person reads or as JSON; of a file of several states, the one
// slot names (empty: the newest), named on the first line.
[[nodiscard]] Output show(const std::filesystem::path& path, bool json, std::string_view slot = {});

// The picture of the state show() shows, or why there is none: read from that file alone.
struct Thumbnail {
    Output refusal; // its code says done when there is a picture
    std::optional<savestate::formats::Picture> picture;
};
[[nodiscard]] Thumbnail thumbnail(const std::filesystem::path& path, std::string_view slot = {});

// Writes the fields named, with every rule of the windows: values parsed as in a box,
// only those fields written, a ".bak" first when asked. A file of several states needs the
// slot to write.
[[nodiscard]] Output set(const std::filesystem::path& path,
                         const std::vector<std::pair<std::string, std::string>>& assignments, bool backup,
                         std::string_view slot = {});

} // namespace velkarn::commandline::script
