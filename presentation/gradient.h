#pragma once

#include "gradientcolours.h"

#include <QtGlobal>

#include <array>

namespace velkarn::toolkit {
class PersistentCanvas;
}

namespace velkarn::presentation::gradient {

inline constexpr int bandCount = 256;
inline constexpr int unitsHigh = 512;
inline constexpr qint16 topToBottom = 1;

// Band k is start + (k + 1) * (end - start) / 255 per channel, accumulated in double
// precision and rounded half to even. The last band lies one step past the end colour,
// so its components are held to 0-255.
[[nodiscard]] std::array<Rgb, bandCount> gradientBands(int redStart, int redEnd, int greenStart, int greenEnd,
                                                       int blueStart, int blueEnd);

// Draws the bands once into the picture the window keeps. Only style 1 paints.
void paintGradient(toolkit::PersistentCanvas& window, qint16 style, int redStart, int redEnd, int greenStart,
                   int greenEnd, int blueStart, int blueEnd);

void paintGradient(toolkit::PersistentCanvas& window, const GradientColours& colours);

} // namespace velkarn::presentation::gradient
