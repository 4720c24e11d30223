#include "coolclose.h"

namespace velkarn::mainwindow {

namespace {

// One phase: step while the tested extent is above its threshold and still shrinking.
template <class Extent, class Step>
void shrinkPhase(ShrinkTarget& target, int threshold, Extent extent, Step step)
{
    while (extent(target.outerTwips()) > threshold) {
        target.betweenSteps();
        const QRect before = target.outerTwips();
        target.setOuterTwips(step(before));
        if (extent(target.outerTwips()) >= extent(before))
            return;
    }
}

} // namespace

ShrinkOutcome shrinkAndClose(ShrinkTarget& target, int speed)
{
    if (speed <= 0)
        return ShrinkOutcome::RefusedSpeed;

    const int sizeStep = speed * 10;
    const int edgeStep = speed * 5;
    target.restoreNormal();
    shrinkPhase(
        target, minimumHeightTwips, [](const QRect& r) { return r.height(); },
        [&](const QRect& r) { return QRect(r.x(), r.y() + edgeStep, r.width(), r.height() - sizeStep); });
    shrinkPhase(
        target, minimumWidthTwips, [](const QRect& r) { return r.width(); },
        [&](const QRect& r) { return QRect(r.x() + edgeStep, r.y(), r.width() - sizeStep, r.height()); });
    target.close();
    return ShrinkOutcome::Closed;
}

} // namespace velkarn::mainwindow
