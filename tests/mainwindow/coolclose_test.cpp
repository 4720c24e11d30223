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
    void betweenSteps() override { ++pumps; }
    void close() override { closed = true; }

    QRect rect;
    QSize minimum;
    std::vector<QRect> steps;
    bool restored = false;
    int pumps = 0;
    bool closed = false;
};

TEST(CoolClose, ShrinksHeightThenWidthAboutTheCentre)
{
    FakeTarget target(QRect(1000, 2000, 2790, 1710));
    EXPECT_EQ(shrinkAndClose(target, 20), ShrinkOutcome::Closed);
    ASSERT_EQ(target.steps.size(), 13u);
    EXPECT_TRUE(target.restored);
    EXPECT_EQ(target.pumps, 13);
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
    EXPECT_EQ(shrinkAndClose(target, 20), ShrinkOutcome::Closed);
    EXPECT_LT(target.steps.size(), 12u);
    EXPECT_TRUE(target.closed);
}

TEST(CoolClose, ZeroAndNegativeSpeedsLeaveTheWindowAlone)
{
    for (int speed : {0, -20}) {
        FakeTarget target(QRect(0, 0, 2790, 1710));
        EXPECT_EQ(shrinkAndClose(target, speed), ShrinkOutcome::RefusedSpeed);
        EXPECT_TRUE(target.steps.empty());
        EXPECT_FALSE(target.closed);
    }
}

} // namespace
