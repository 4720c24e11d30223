#pragma once

class QColor;

namespace velkarn::toolkit {
class PersistentCanvas;
}

namespace velkarn::presentation {

// The least contrast ratio a label's text keeps against what lies behind it.
inline constexpr double minimumContrast = 4.5;

// Relative luminance and contrast ratio as the web accessibility guidelines define them.
[[nodiscard]] double relativeLuminance(const QColor& colour);
[[nodiscard]] double contrastRatio(const QColor& first, const QColor& second);

// Gives every label on the window's kept picture a text colour chosen from the picture
// rows behind it, whatever the desktop's palette: black or white, whichever stands out
// from every row; where neither does, the better one with a halo of the other.
void makeLabelsReadable(toolkit::PersistentCanvas& window);

} // namespace velkarn::presentation
