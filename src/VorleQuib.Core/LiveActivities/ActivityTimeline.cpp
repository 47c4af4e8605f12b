/*
 * Maps elapsed time to a phase and follows that mapping with a one-shot timer. PhaseClock::Start
 * resets the stopwatch and arms the first change; each firing runs Evaluate, which arms the next
 * one and signals if the phase moved. The chain ends when NextChangeAfter has no answer.
 */
#include "VorleQuib.Core/LiveActivities/ActivityTimeline.h"

#include <algorithm>

namespace VorleQuib {

ActivityPhase ActivityTimeline::PhaseAt(Seconds t) const
{
    if (t < Start)
        return ActivityPhase::Expanded;
    // Intervals include their start and exclude their end: with Start 3 s and CompactDuration 2 s,
    // t = 3 is Compact and t = 5 is Gone.
    if (Sticky || (CompactDuration && t < Start + *CompactDuration))
        return ActivityPhase::Compact;
    return ActivityPhase::Gone;
}

std::optional<Seconds> ActivityTimeline::NextChangeAfter(Seconds t) const
{
    switch (PhaseAt(t)) {
    case ActivityPhase::Expanded: return Start;
    case ActivityPhase::Compact:
        if (!Sticky && CompactDuration)
            return Start + *CompactDuration;
        return std::nullopt;
    default: return std::nullopt;
    }
}

void PhaseClock::Start(const ActivityTimeline& timeline)
{
    timeline_ = timeline;
    clock_.Restart();
    // Must be set before Schedule, since Elapsed reports zero while not running.
    running_ = true;
    const ActivityPhase old = phase_;
    phase_ = ActivityPhase::Expanded;
    Schedule();
    if (old != ActivityPhase::Expanded)
        emit PhaseChanged();
}

void PhaseClock::Cancel()
{
    timer_.Stop();
    running_ = false;
    phase_ = ActivityPhase::Gone;
}

void PhaseClock::Evaluate()
{
    const ActivityPhase phase = timeline_.PhaseAt(Elapsed());
    Schedule();
    if (phase != phase_) {
        phase_ = phase;
        emit PhaseChanged();
    }
}

void PhaseClock::Schedule()
{
    timer_.Stop();
    const Seconds elapsed = Elapsed();
    const std::optional<Seconds> next = timeline_.NextChangeAfter(elapsed);
    if (!next)
        return;
    // The 1 ms floor keeps a tiny remainder from arming a near-zero timer; a firing that finds the
    // phase unchanged only arms again.
    timer_.Start(std::max<Seconds>(*next - elapsed, 1ms), [this] { Evaluate(); });
}

} // namespace VorleQuib
