/*
 * Projects a timeline forward from its last sample. FromTimeline stores a position with the time
 * it was taken, At adds what has played since, and ProgressAt turns that into a share of the
 * duration. The `now` passed in and SampledAt have to come from the same clock.
 */
#include "VorleQuib.Core/Media/PlaybackPosition.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {

double PlaybackPosition::At(double now) const
{
    double at = Position;
    if (IsPlaying) {
        const double rate = std::isfinite(Rate) && Rate > 0 ? Rate : 1;
        // Position 30 sampled at 100 with rate 1.5 gives 36 at 104. A `now` before the sample adds
        // nothing, so the position doesn't run backwards.
        at += std::max(now - SampledAt, 0.0) * rate;
    }
    at = std::max(at, 0.0);
    if (Duration)
        at = std::min(at, *Duration);
    return at;
}

double PlaybackPosition::ProgressAt(double now) const
{
    if (!Duration || !(*Duration > 0))
        return 0;
    const double at = At(now);
    if (!std::isfinite(at))
        return 0;
    return std::clamp(at / *Duration, 0.0, 1.0);
}

bool PlaybackPosition::CanSeek() const
{
    return Duration && std::isfinite(*Duration) && *Duration > 0;
}

PlaybackPosition PlaybackPosition::SeekingTo(double target, double now) const
{
    PlaybackPosition moved = *this;
    // A NaN target passes through both comparisons unchanged, which is why it is caught separately
    // afterwards.
    moved.Position = std::max(Duration ? std::min(target, *Duration) : target, 0.0);
    if (std::isnan(moved.Position))
        moved.Position = 0;
    // Without a new sample time, At would add the time since the old sample on top of the target.
    moved.SampledAt = now;
    return moved;
}

PlaybackPosition PlaybackPosition::FromTimeline(const Timeline& timeline, double sampledAt, bool isPlaying,
                                                std::optional<double> rate)
{
    PlaybackPosition position;
    // A timeline need not start at zero: start 10, end 70 and position 25 give position 15 and
    // duration 60. An empty or reversed timeline leaves the duration unset.
    position.Position = std::max(timeline.Position - timeline.Start, 0.0);
    if (const double length = timeline.End - timeline.Start; length > 0)
        position.Duration = length;
    position.Rate = rate && *rate > 0 ? *rate : 1;
    position.SampledAt = sampledAt;
    position.IsPlaying = isPlaying;
    return position;
}

} // namespace VorleQuib
