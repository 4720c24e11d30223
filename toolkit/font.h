#pragma once

#include <QFont>

class QLabel;

namespace velkarn::toolkit {

// One small font for every window: the layouts are fixed in twips and were drawn for a
// compact dialog font, so every label must fit its box at this size.
[[nodiscard]] QFont standardFont();

// Condenses the label's font horizontally, no more than needed, until its text fits the
// given width: the layouts let text boxes cover the right end of some labels.
void condenseToFit(QLabel& label, int widthPixels);

} // namespace velkarn::toolkit
