#pragma once

#include "VorleQuib.App/Features/LiveActivities/ILiveActivityPresenter.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <functional>

namespace VorleQuib {

class Path;
class QuibTimersStore;
class Rectangle;
struct TimerEntry;

namespace ActivityVisuals {
class ProgressRing;
}

/// The small dial of a timer: a ring of what is left, a hand at its end and a pause badge while paused. Takes
/// no pointer input.
class TimerProgressGlyph : public Grid {
public:
    explicit TimerProgressGlyph(double side = 20);
    /// What is not a finite number counts as 0.
    void Show(double progress, bool paused);

    double Shown() const { return progress_; }

private:
    double side_;
    double progress_ = 0;
    ActivityVisuals::ProgressRing* ring_;
    Path* hand_;
    Rectangle* badge_;
};

/// The closed pill while a timer runs or is paused: its dial on the left, its countdown on the right.
class TimerRunningPresenter final : public ILiveActivityPresenter {
public:
    explicit TimerRunningPresenter(QuibTimersStore& store) : store_(store) {}

    /// Of the primary timer; empty without one.
    QString Countdown() const;
    ActivityFootprint Footprint(const ClosedPill& pill) override;
    std::unique_ptr<LiveActivityViews> CreateViews(const ClosedPill& pill) override;
    bool HasCompactView() const override;
    std::unique_ptr<LiveActivityCompactView> CreateCompactView(double size) override;

private:
    void ShowOn(TimerProgressGlyph& glyph) const;

    QuibTimersStore& store_;
};

/// The closed pill while an expired timer waits: a stop icon and the timer's name.
class TimerExpiredPresenter final : public ILiveActivityPresenter {
public:
    explicit TimerExpiredPresenter(QuibTimersStore& store) : store_(store) {}

    QString Label() const;
    ActivityFootprint Footprint(const ClosedPill& pill) override;
    std::unique_ptr<LiveActivityViews> CreateViews(const ClosedPill& pill) override;

private:
    QuibTimersStore& store_;
};

/// Keeps the timers' live activities in step with the timers. UI thread only.
namespace TimerActivities {

/// Registers the presenters and follows the stores; once per process.
void Start();
/// Shows and hides the activities as the timers stand, and keeps focus mode in step.
void Sync();

/// Runs `action` every `interval` while `element` is loaded, and at once on every load.
void TickWhileLoaded(Element& element, std::chrono::milliseconds interval, std::function<void()> action);
/// A semibold activity text, centred, cut with an ellipsis.
TextBlock* Label(const QString& text, double size, Brush brush, bool tabular);

} // namespace TimerActivities

/// The open action of both timer activities: the timer route, for `timer` (or the primary one).
void OpenTimerRoute(IVorleHost& window, const TimerEntry* timer);

} // namespace VorleQuib
