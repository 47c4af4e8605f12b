/*
 * Turns a spring's run from 0 to 1 into a half turn: Start resets it, and Step must advance it
 * before Angle moves.
 */
#include "VorleQuib.Core/Media/AlbumFlip.h"

namespace VorleQuib {

void AlbumFlip::Start()
{
    value_.Snap(0);
    value_.AnimateTo(1, SpringMotion{0.6, 0.8});
    seconds_ = 0;
    running_ = true;
}

bool AlbumFlip::Step(double dt)
{
    if (!running_)
        return false;
    seconds_ += dt;
    const bool moving = value_.Step(dt);
    running_ = moving || seconds_ < TurnOver;
    return running_;
}

double AlbumFlip::Angle() const
{
    if (!running_)
        return 0;
    // From TurnOver on, the same progress reads 180 degrees lower: 0.4 gives 72, then -108.
    return seconds_ < TurnOver ? value_.Value() * 180 : value_.Value() * 180 - 180;
}

bool AlbumFlip::ShouldFlip(const QString& previous, const QString& current)
{
    return !previous.isEmpty() && !current.isEmpty() && previous != current && previous != u"Unknown Album";
}

} // namespace VorleQuib
