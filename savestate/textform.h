#pragma once

#include "savestate/game/fieldmap.h"
#include "savestate/faults/result.h"
#include "savestate/files/layout.h"

#include <string>
#include <string_view>

namespace velkarn::savestate {

[[nodiscard]] std::string format(int value);

// Plain decimal with an optional leading minus and fractional part (rounded half to even).
// The failure says what is wrong and carries the field, whose range the sentence gives;
// the caller adds the name of the box.
[[nodiscard]] Result<int> parse(std::string_view text, const SaveField& field);

} // namespace velkarn::savestate
