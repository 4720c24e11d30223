/*
 * Converts layout measures between twips and whole logical pixels, and places widgets by them.
 */
#pragma once

#include <QRect>
#include <QWidget>

namespace velkarn::toolkit {

// Layouts are written in twips, 1/1440 inch: 15 twips to a logical pixel.
inline constexpr int twipsPerPixel = 15;

[[nodiscard]] constexpr int pixels(int twips)
{
    // Rounds to the nearest pixel: 22 gives 29 / 15 = 1, 23 gives 30 / 15 = 2. Division truncates
    // toward zero, so negatives are mirrored: -23 gives -2.
    return twips >= 0 ? (twips + twipsPerPixel / 2) / twipsPerPixel : -((-twips + twipsPerPixel / 2) / twipsPerPixel);
}

[[nodiscard]] constexpr int twips(int pixels) { return pixels * twipsPerPixel; }

struct TwipsRect {
    int left;
    int top;
    int width;
    int height;

    [[nodiscard]] QRect toPixels() const { return {pixels(left), pixels(top), pixels(width), pixels(height)}; }
};

inline void place(QWidget& widget, const TwipsRect& rect) { widget.setGeometry(rect.toPixels()); }

} // namespace velkarn::toolkit
