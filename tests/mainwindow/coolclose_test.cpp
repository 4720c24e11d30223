#include "mainwindow/coolclose.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace velkarn::mainwindow;

// Records each step; a minimum size stands in for a window manager that clamps.
class FakeTarget final : public ShrinkTarget {
public:
    explicit FakeTarget(QRect start, QSize minimum = {0, 0}) : rect(start), minimum(minimum) {}

    QRect outerTwips() const override { return rect; }
    void setOuterTwips(const QRect& r) override
    {
        rect = QRect(r.topLeft(), r.size().expandedTo(minimum));
        steps.push_back(rect);
    }
    void restoreNormal() override { restored = steps.empty(); }
    void close() override { closed = true; }

    QRect rect;
    QSize minimum;
    std::vector<QRect> steps;
    bool restored = false;
    bool closed = false;
};

// Drives the steps as the timer does; returns how many steps were taken before the close.
int runToClose(FakeTarget& target, int speed)
{
    ShrinkSteps steps(target, speed);
    int taken = 0;
    while (steps.next()) {
        EXPECT_FALSE(target.closed);
        ++taken;
    }
    EXPECT_FALSE(steps.next()); // closed once, and nothing after
    return taken;
}

TEST(CoolClose, ShrinksHeightThenWidthAboutTheCentre)
{
    FakeTarget target(QRect(1000, 2000, 2790, 1710));
    EXPECT_EQ(runToClose(target, 20), 13);
    ASSERT_EQ(target.steps.size(), 13u);
    EXPECT_TRUE(target.restored);
    // Seven height steps (the last from 510 twips), then six width steps (the last from 1790).
    EXPECT_EQ(target.steps[5].height(), 510);
    EXPECT_EQ(target.steps[6], QRect(1000, 2700, 2790, 310));
    EXPECT_EQ(target.steps[11].width(), 1790);
    EXPECT_EQ(target.steps[12], QRect(1600, 2700, 1590, 310));
    EXPECT_TRUE(target.closed);
}

TEST(CoolClose, AWindowThatStopsShrinkingStillCloses)
{
    FakeTarget target(QRect(0, 0, 2790, 1710), QSize(2000, 900));
    runToClose(target, 20);
    EXPECT_LT(target.steps.size(), 12u);
    EXPECT_TRUE(target.closed);
}

} // namespace
