/*
 * A timer drives a small state machine that shrinks a window's outer rectangle and then closes it.
 * Each timeout makes one call to ShrinkSteps::next(); the first false stops the timer and
 * schedules the driver's own deletion.
 */
#include "coolclose.h"

namespace velkarn::mainwindow {

// A step moves the near edge by half of what it takes off the size, which keeps the centre in
// place: speed 10 takes 100 twips of height and moves the top down by 50.
ShrinkSteps::ShrinkSteps(ShrinkTarget& target, int speed) : target_(target), sizeStep_(speed * 10), edgeStep_(speed * 5)
{
    target_.restoreNormal();
}

bool ShrinkSteps::next()
{
    if (phase_ == Phase::Height) {
        const QRect before = target_.outerTwips();
        if (before.height() > minimumHeightTwips) {
            target_.setOuterTwips(
                QRect(before.x(), before.y() + edgeStep_, before.width(), before.height() - sizeStep_));
            if (target_.outerTwips().height() >= before.height())
                phase_ = Phase::Width;
            return true;
        }
        phase_ = Phase::Width;
    }
    if (phase_ == Phase::Width) {
        const QRect before = target_.outerTwips();
        if (before.width() > minimumWidthTwips) {
            target_.setOuterTwips(
                QRect(before.x() + edgeStep_, before.y(), before.width() - sizeStep_, before.height()));
            if (target_.outerTwips().width() >= before.width())
                phase_ = Phase::Closing;
            return true;
        }
        phase_ = Phase::Closing;
    }
    if (phase_ == Phase::Closing) {
        // Set before close() runs, so that a further call of next() cannot close the window twice.
        phase_ = Phase::Closed;
        target_.close();
    }
    return false;
}

ShrinkingClose::ShrinkingClose(std::unique_ptr<ShrinkTarget> target, int speed, int stepMilliseconds,
                               QObject* parent)
    : QObject(parent), target_(std::move(target)), steps_(*target_, speed)
{
    timer_.setInterval(stepMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (!steps_.next()) {
            timer_.stop();
            deleteLater();
        }
    });
    timer_.start();
}

} // namespace velkarn::mainwindow
