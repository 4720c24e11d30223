#pragma once

#include "savestate/faults/result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace velkarn::savestate::formats {

// Where a state was found that no format here takes.
enum class Found { Bare, InRetroArch };

// Files Velkarn knows by their first bytes but does not edit (archives, other RetroArch
// cores), to say what they are instead of calling them unknown. Nothing when the bytes are
// nothing Velkarn knows of.
[[nodiscard]] std::optional<Failure> foreignState(std::span<const std::uint8_t> first, Found where);

} // namespace velkarn::savestate::formats
