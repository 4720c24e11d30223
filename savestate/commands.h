#pragma once

#include "fieldmap.h"
#include "result.h"
#include "state.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velkarn::savestate {

// Opens the file read-only and reads the fields in order.
[[nodiscard]] Result<std::vector<int>> readFields(const std::filesystem::path& path, std::span<const SaveField> fields);

// A box the user changed: its label (for messages), its field, the value the window last
// read there (nothing when it never could) and the text it holds now.
struct BoxEdit {
    std::string name;
    SaveField field;
    std::optional<int> shown;
    std::string text;
};

// A field that no longer holds what the window showed: the file changed on disk since.
struct Drift {
    std::string name;
    SaveField field;
    int now;
};

struct WriteOutcome {
    // Not empty: nothing was written, as the file changed behind the window.
    std::vector<Drift> drifted;
    // On drift, what the file holds now at every field of the window, in its order.
    std::vector<int> current;
    // Otherwise the values written, one per edit (or per refilled field).
    std::vector<int> written;
    // Written, but something the user must hear about (the change may not survive a crash).
    std::optional<Failure> warning;

    [[nodiscard]] bool stale() const { return !drifted.empty(); }
};

// One write command of a window. One open serves it all: the file must be a regular
// file, a save state of a kind this program edits and long enough for every field of the window; every text must
// parse; every edited field must still hold what the window showed. Only then is the
// backup made (when asked for, and only when something is to be written) and are the
// edits written and flushed. Nothing to edit writes nothing and makes no backup.
[[nodiscard]] Result<WriteOutcome> writeEdits(const std::filesystem::path& path, std::span<const SaveField> window,
                                              std::span<const BoxEdit> edits, bool backup);

// What a character window showed in the four fields Max HP/FP depends on.
struct RefillShown {
    std::optional<int> hp;
    std::optional<int> maximumHp;
    std::optional<int> fp;
    std::optional<int> availableFp;
};

struct RefillNames {
    std::string hp;
    std::string maximumHp;
    std::string fp;
    std::string availableFp;
};

// HP := maximum HP; both party FP bytes := 99. On success written holds HP, FP and
// available FP; the same checks as writeEdits come first.
[[nodiscard]] Result<WriteOutcome> refillHpFp(const std::filesystem::path& path, Character character,
                                              std::span<const SaveField> window, const RefillShown& shown,
                                              const RefillNames& names, bool backup);

// The message for a command refused because the file changed on disk.
[[nodiscard]] std::string driftMessage(std::span<const Drift> drifted);

} // namespace velkarn::savestate
