#pragma once

#include "savestate/result.h"

#include <cstdint>
#include <optional>
#include <span>

namespace velkarn::savestate::formats {

// Where a state was found that no format here takes.
enum class Found { Bare, InRetroArch };

// The states of other emulators (and other RetroArch cores) that Velkarn knows by their
// first bytes, to say whose they are instead of calling them unknown. Nothing when the
// bytes are no state Velkarn knows of.
[[nodiscard]] std::optional<Failure> foreignState(std::span<const std::uint8_t> first, Found where);

} // namespace velkarn::savestate::formats
