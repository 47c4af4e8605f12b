#pragma once

#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Basics/Timer.h"

#include <QObject>

#include <optional>

namespace VorleQuib {

enum class ActivityPhase { Expanded = 0, Compact = 1, Gone = 2 };

/// The timed phases of an announcement, measured from its start: expanded until Start, then compact for
/// CompactDuration (or for good when Sticky), then gone.
struct ActivityTimeline {
    Seconds Start{};
    /// None: gone at Start.
    std::optional<Seconds> CompactDuration;
    bool Sticky = false;

    ActivityPhase PhaseAt(Seconds t) const;
    /// When the phase after `t` changes next; none when it never does.
    std::optional<Seconds> NextChangeAfter(Seconds t) const;

    friend bool operator==(const ActivityTimeline&, const ActivityTimeline&) = default;
};

/// Follows one timeline on the UI thread, with a one-shot timer re-armed to each change.
class PhaseClock : public QObject {
    Q_OBJECT
public:
    /// Raises PhaseChanged unless the clock was expanded already.
    void Start(const ActivityTimeline& timeline);
    /// Back to Gone, silently.
    void Cancel();

    ActivityPhase Phase() const { return phase_; }
    Seconds Elapsed() const { return running_ ? clock_.Elapsed() : Seconds{}; }

signals:
    void PhaseChanged();

private:
    void Evaluate();
    void Schedule();

    Timer timer_;
    Stopwatch clock_;
    bool running_ = false;
    ActivityTimeline timeline_;
    ActivityPhase phase_ = ActivityPhase::Gone;
};

} // namespace VorleQuib
