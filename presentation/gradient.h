#pragma once

#include "gradientcolours.h"

#include <array>

namespace velkarn::toolkit {
class PersistentCanvas;
}

namespace velkarn::presentation::gradient {

inline constexpr int bandCount = 256;
inline constexpr int unitsHigh = 512;

// Band k is start + (k + 1) * (end - start) / 255 per channel, accumulated in double
// precision and rounded half to even. The last band lies one step past the end colour,
// so its components are held to 0-255.
[[nodiscard]] std::array<Rgb, bandCount> gradientBands(int redStart, int redEnd, int greenStart, int greenEnd,
                                                       int blueStart, int blueEnd);

// Draws the bands, top to bottom, once into the picture the window keeps.
void paintGradient(toolkit::PersistentCanvas& window, const GradientColours& colours);

} // namespace velkarn::presentation::gradient
