#pragma once

#include "VorleQuib.App/Features/LiveActivities/ILiveActivityPresenter.h"

#include <optional>

namespace VorleQuib {

class PomodoroTimer;
class QuibTimersStore;

/// The pomodoro in the closed pill: a ring and the running clock while it runs, and for a few seconds after a
/// phase ended a check with the phase's done text and a chip that starts the next phase.
class PomodoroPresenter final : public ILiveActivityPresenter {
public:
    PomodoroPresenter(PomodoroTimer& timer, QuibTimersStore& timers) : timer_(timer), timers_(timers) {}

    ActivityFootprint Footprint(const ClosedPill& pill) override;
    LiveActivityContext Describe(const LiveActivityContext& context) override;
    std::unique_ptr<LiveActivityViews> CreateViews(const ClosedPill& pill) override;
    bool HasCompactView() const override { return true; }
    std::unique_ptr<LiveActivityCompactView> CreateCompactView(double size) override;

    /// What the ring shows: the part of the countdown done, or of the stopwatch's minute; at least 0.001.
    double RingFraction() const;

private:
    PomodoroTimer& timer_;
    QuibTimersStore& timers_;
    std::optional<double> countdownWidth_;
    std::optional<double> stopwatchWidth_;
    std::optional<double> handoffWidth_;
};

} // namespace VorleQuib
