#pragma once

#include <QRect>

namespace velkarn::mainwindow {

// What the shrinking close needs of a window, in twips; a fake stands in for tests.
class ShrinkTarget {
public:
    ShrinkTarget() = default;
    ShrinkTarget(const ShrinkTarget&) = delete;
    ShrinkTarget& operator=(const ShrinkTarget&) = delete;
    virtual ~ShrinkTarget() = default;

    [[nodiscard]] virtual QRect outerTwips() const = 0;
    virtual void setOuterTwips(const QRect& rect) = 0;
    virtual void restoreNormal() = 0;
    // Lets pending events run and paces the animation so a person sees it.
    virtual void betweenSteps() = 0;
    virtual void close() = 0;
};

inline constexpr int minimumHeightTwips = 405;
inline constexpr int minimumWidthTwips = 1680;

enum class ShrinkOutcome { Closed, RefusedSpeed };

// Collapses the window about its centre, height first, then width, then closes it.
// A step that leaves the size unchanged ends its phase, so a window system that keeps
// a minimum size cannot hold the program open. Speeds below 1 are refused.
ShrinkOutcome shrinkAndClose(ShrinkTarget& target, int speed);

} // namespace velkarn::mainwindow
