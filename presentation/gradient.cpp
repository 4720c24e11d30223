/*
 * Paints a window's background once as a picture of horizontal bands. paintGradient has
 * gradientBands work out the colours, scales the bands to the window's height and hands the
 * finished picture to the window to keep. A window of another size needs another call.
 */
#include "gradient.h"

#include "toolkit/persistentcanvas.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velkarn::presentation::gradient {

namespace {

// Carries one colour channel from band to band. The sum is kept unrounded, so rounding errors do
// not pile up; next must be called once per band, in order.
struct Channel {
    int start;
    int end;
    double step;
    double accumulated;

    Channel(int from, int to) : start(from), end(to), step((to - from) / 255.0), accumulated(from) {}

    int next()
    {
        accumulated += step;
        // From 255 to 0 the step is -1: band 0 is 254, band 254 is 0, and band 255 would be -1
        // without the clamp.
        const double value = start == end ? start : accumulated;
        // nearbyint rounds halves to the even neighbour in the default rounding mode.
        return std::clamp(static_cast<int>(std::nearbyint(value)), 0, 255);
    }
};

} // namespace

std::array<Rgb, bandCount> gradientBands(int redStart, int redEnd, int greenStart, int greenEnd, int blueStart,
                                         int blueEnd)
{
    Channel red(redStart, redEnd);
    Channel green(greenStart, greenEnd);
    Channel blue(blueStart, blueEnd);
    std::array<Rgb, bandCount> bands{};
    for (auto& band : bands) {
        band.red = red.next();
        band.green = green.next();
        band.blue = blue.next();
    }
    return bands;
}

void paintGradient(toolkit::PersistentCanvas& window, const GradientColours& colours)
{
    const QSize size = window.size();
    if (size.isEmpty())
        return;

    const auto bands = gradientBands(colours.start.red, colours.end.red, colours.start.green, colours.end.green,
                                     colours.start.blue, colours.end.blue);
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    // The inner height spans 512 units; each band is two units tall.
    const double pixelsPerUnit = static_cast<double>(size.height()) / unitsHigh;
    for (int k = 0; k < bandCount; ++k) {
        const int top = static_cast<int>(std::lround(2 * k * pixelsPerUnit));
        // The same expression gives the next band's top, so bands meet without gaps. At a height
        // of 300 the first three cover rows 0, 1 and 2 to 3. Below 256 pixels some bands round to
        // no height and are skipped.
        const int bottom = static_cast<int>(std::lround((2 * k + 2) * pixelsPerUnit));
        if (bottom <= top)
            continue;
        const Rgb& band = bands[static_cast<std::size_t>(k)];
        painter.fillRect(0, top, size.width(), bottom - top, QColor(band.red, band.green, band.blue));
    }
    // The painter must let go of the image before it is moved away.
    painter.end();
    window.keep(std::move(picture));
}

} // namespace velkarn::presentation::gradient
