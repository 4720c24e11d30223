/*
 * Chooses black or white text for each label by measuring both against the window's kept picture.
 * The picture must be there first: without one, nothing is changed. Labels added or moved later,
 * or a new picture, need another call.
 */
#include "readablelabels.h"

#include "toolkit/halo.h"
#include "toolkit/persistentcanvas.h"

#include <QColor>
#include <QLabel>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velkarn::presentation {

namespace {

// Undoes the sRGB curve for a channel from 0 to 1, since luminance is a weighted sum of linear
// light.
double linear(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The lowest contrast the colour reaches against any picture row the label covers.
double worstContrast(const QColor& text, const QImage& picture, const QRect& area)
{
    // A label wholly outside the picture has no rows and stays at infinity for both colours, so it
    // gets black text and no halo.
    double worst = std::numeric_limits<double>::infinity();
    const QRect rows = area.intersected(picture.rect());
    // One pixel per row is enough because the bands run the full width; a picture that varies
    // sideways would need more.
    for (int y = rows.top(); y <= rows.bottom(); ++y)
        worst = std::min(worst, contrastRatio(text, picture.pixelColor(rows.center().x(), y)));
    return worst;
}

void setTextColour(QLabel& label, const QColor& colour)
{
    QPalette palette = label.palette();
    palette.setColor(label.foregroundRole(), colour);
    label.setPalette(palette);
}

} // namespace

double relativeLuminance(const QColor& colour)
{
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrastRatio(const QColor& first, const QColor& second)
{
    const double one = relativeLuminance(first);
    const double other = relativeLuminance(second);
    // The lighter colour goes on top, so the order of arguments does not matter. Black against
    // white gives 1.05 / 0.05 = 21.
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

void makeLabelsReadable(toolkit::PersistentCanvas& window)
{
    const QImage& picture = window.picture();
    if (picture.isNull())
        return;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    for (QLabel* label : window.findChildren<QLabel*>()) {
        // The whole label, not just its letters: wrapped or condensed text may reach any of it.
        const QRect area(label->mapTo(&window, QPoint(0, 0)), label->size());
        const double onBlack = worstContrast(black, picture, area);
        const double onWhite = worstContrast(white, picture, area);
        const bool blackText = onBlack >= onWhite;
        setTextColour(*label, blackText ? black : white);
        // Against a single colour the two contrasts multiply to 21, so the better is at least
        // 4.58. A halo is thus needed only where the rows behind a label differ.
        const bool needsHalo = std::max(onBlack, onWhite) < minimumContrast;
        // The label owns its effect and deletes the former one, so calling again is fine and null
        // removes an old halo.
        label->setGraphicsEffect(needsHalo ? new toolkit::HaloEffect(blackText ? white : black) : nullptr);
    }
}

} // namespace velkarn::presentation
