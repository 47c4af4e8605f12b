#pragma once

#include <optional>

namespace VorleQuib {

/// The followed session's timeline as last sampled, projected in time on the media clock (seconds).
struct PlaybackPosition {
    /// From the timeline's start; never negative.
    double Position = 0;
    double SampledAt = 0;
    bool IsPlaying = false;
    /// Present only when greater than 0.
    std::optional<double> Duration;
    double Rate = 1;

    bool HasDuration() const { return Duration.has_value(); }
    double At(double now) const;
    double ProgressAt(double now) const;
    bool CanSeek() const;
    PlaybackPosition SeekingTo(double target, double now) const;

    struct Timeline {
        double Start = 0;
        double End = 0;
        double Position = 0;
    };
    static PlaybackPosition FromTimeline(const Timeline& timeline, double sampledAt, bool isPlaying,
                                         std::optional<double> rate);

    bool operator==(const PlaybackPosition&) const = default;
};

} // namespace VorleQuib
