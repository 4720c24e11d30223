#pragma once

#include "savestate/openstate.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velkarn::testing {

// A box the user typed in: its field, the value the window showed there (nothing when it
// showed none) and the text it holds now.
struct BoxEdit {
    savestate::SaveField field;
    std::optional<int> shown;
    std::string text;
};

// Writes as a window does: each text parsed at its box, the window's other fields shown as
// the file held them at shownFrom (nothing: as their boxes' shown values say).
[[nodiscard]] savestate::Result<savestate::WriteOutcome> writeTexts(const std::filesystem::path& path,
                                                                    std::span<const savestate::SaveField> window,
                                                                    std::span<const BoxEdit> edits, bool backup);

// What a window would say: the failure or the drift, as the window names its fields; empty
// when the write went through.
[[nodiscard]] std::string outcomeText(const savestate::Result<savestate::WriteOutcome>& outcome,
                                      const savestate::Naming& naming = {});

// Max HP/FP as Mario's window does it, over the four values the window showed.
struct RefillShown {
    std::optional<int> hp;
    std::optional<int> maximumHp;
    std::optional<int> fp;
    std::optional<int> availableFp;
};
[[nodiscard]] savestate::Result<savestate::WriteOutcome> refillHpFp(const std::filesystem::path& path,
                                                                    savestate::Character character,
                                                                    const RefillShown& shown, bool backup);

// Why the state refuses every read, or nothing.
[[nodiscard]] std::string refusalText(const savestate::OpenState& state);

// Every value of the fields, read in one open.
[[nodiscard]] savestate::Result<std::vector<int>> readFields(const std::filesystem::path& path,
                                                             std::span<const savestate::SaveField> fields);

} // namespace velkarn::testing
