#pragma once

#include "fieldmap.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// The command line's work, without windows: show every field, or set some.
namespace velkarn::savestate::script {

// Exit codes, as --help and the README list them.
enum Exit { Done = 0, BadUsage = 1, BadValue = 2, FileRefused = 3, WriteFailed = 4 };

// Every field by its stable name: the party's "coins", "frog-coins", "cookies", "fp",
// "max-fp", then "<character>.<field>" for each character in the Characters menu's order.
struct Named {
    std::string name;
    SaveField field;
    bool writable; // experience is shown, never written
};
[[nodiscard]] const std::vector<Named>& namedFields();

struct Output {
    int code = Done;
    std::string out; // for standard output
    std::string err; // for standard error
};

// Every field, as a table a person reads or as one line of JSON.
[[nodiscard]] Output show(const std::filesystem::path& path, bool json);

// Writes the fields named, with every rule of the windows: values parsed as in a box,
// only those fields written, a ".bak" first when asked.
[[nodiscard]] Output set(const std::filesystem::path& path,
                         const std::vector<std::pair<std::string, std::string>>& assignments, bool backup);

} // namespace velkarn::savestate::script
