#pragma once

#include <QFont>

namespace velkarn::toolkit {

// One small font for every window: the layouts are fixed in twips and were drawn for a
// compact dialog font, so every label must fit its box at this size.
[[nodiscard]] QFont standardFont();

} // namespace velkarn::toolkit
