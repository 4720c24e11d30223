#pragma once

#include "fieldfile.h"
#include "fieldmap.h"
#include "result.h"

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace velkarn::savestate {

// A box's text bound for a field; the name is the box's label, used in messages.
struct TextField {
    std::string name;
    std::string text;
    SaveField field;
};

// Opens the file read-only and reads the fields in order.
[[nodiscard]] Result<std::vector<int>> readFields(const std::filesystem::path& path, std::span<const SaveField> fields);

// One command's write: the file must open for writing and hold every field, and every
// text must parse, before the backup copy (when asked for) and the first write. A refused
// command leaves the file, and any earlier backup, exactly as they were.
[[nodiscard]] Status writeTexts(const std::filesystem::path& path, std::span<const TextField> texts, bool backup);

struct Refilled {
    int hp;
    int fp;
    int availableFp;
};

// HP := maximum HP read from the file; both party FP bytes := 99.
[[nodiscard]] Result<Refilled> refillHpFp(const std::filesystem::path& path, Character character, bool backup);

} // namespace velkarn::savestate
