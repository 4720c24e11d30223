/*
 * Holds the windows' background colours as compile-time constants, each channel a plain int from 0
 * to 255.
 */
#pragma once

#include <array>

namespace velkarn::presentation {

struct Rgb {
    int red;
    int green;
    int blue;
    constexpr bool operator==(const Rgb&) const = default;
};

// Top colour to bottom colour of a window's background.
struct GradientColours {
    Rgb start;
    Rgb end;
};

inline constexpr GradientColours mainColours{{0, 255, 255}, {0, 0, 255}};
inline constexpr GradientColours marioColours{{255, 200, 220}, {255, 0, 0}};
inline constexpr GradientColours mallowColours{{255, 255, 255}, {255, 255, 0}};
inline constexpr GradientColours geneoColours{{0, 255, 255}, {0, 0, 255}};
// Only green changes, from 255 to 122, a step of about -0.52 per band. Equal ends, as in red and
// blue, keep a channel constant.
inline constexpr GradientColours bowserColours{{0, 255, 0}, {0, 122, 0}};
inline constexpr GradientColours toadstoolColours{{255, 255, 255}, {255, 0, 255}};

} // namespace velkarn::presentation
