#pragma once

#include "fieldmap.h"
#include "result.h"

#include <string>
#include <string_view>

namespace velkarn::savestate {

[[nodiscard]] std::string format(int value);

// Plain decimal with an optional leading minus and fractional part (rounded half to even).
// The failure text says what is wrong and which range the field accepts; the caller
// adds the name of the box.
[[nodiscard]] Result<int> parse(std::string_view text, const SaveField& field);

[[nodiscard]] std::string rangeText(const SaveField& field);

} // namespace velkarn::savestate
