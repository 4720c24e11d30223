#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The command line's work, without windows: show every field, or set some. Names and
// values are parsed here, into the typed edit the windows make too.
namespace velkarn::commandline::script {

struct Output {
    int code = 0;
    std::string out; // for standard output
    std::string err; // for standard error
};

// An item by the table's name, or "unknown-0x85" for an ID not in it; and back, case-blind.
[[nodiscard]] std::string itemName(std::uint8_t id);
[[nodiscard]] std::optional<std::uint8_t> itemId(std::string_view name);

// Every field, as a table a person reads or as JSON.
[[nodiscard]] Output show(const std::filesystem::path& path, bool json);

// Writes the fields named, with every rule of the windows: values parsed as in a box,
// only those fields written, a ".bak" first when asked.
[[nodiscard]] Output set(const std::filesystem::path& path,
                         const std::vector<std::pair<std::string, std::string>>& assignments, bool backup);

} // namespace velkarn::commandline::script
