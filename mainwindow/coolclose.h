#pragma once

#include <QObject>
#include <QRect>
#include <QTimer>

#include <memory>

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
    virtual void close() = 0;
};

inline constexpr int minimumHeightTwips = 405;
inline constexpr int minimumWidthTwips = 1680;

// Collapses the window about its centre, height first, then width, then closes it, one
// step at a time. A step that leaves the size unchanged ends its phase, so a window
// system that keeps a minimum size cannot hold the program open.
class ShrinkSteps {
public:
    // speed is at least 1.
    ShrinkSteps(ShrinkTarget& target, int speed);

    // Takes the next step and returns true; once there is none left, closes the window
    // and returns false.
    bool next();

private:
    enum class Phase { Height, Width, Closing, Closed };

    ShrinkTarget& target_;
    int sizeStep_;
    int edgeStep_;
    Phase phase_ = Phase::Height;
};

// Runs the steps from a timer, so the program keeps handling events between them without
// a loop of its own, and deletes itself once the window is closed.
class ShrinkingClose final : public QObject {
    Q_OBJECT
public:
    ShrinkingClose(std::unique_ptr<ShrinkTarget> target, int speed, int stepMilliseconds, QObject* parent);

private:
    std::unique_ptr<ShrinkTarget> target_;
    ShrinkSteps steps_;
    QTimer timer_;
};

} // namespace velkarn::mainwindow
