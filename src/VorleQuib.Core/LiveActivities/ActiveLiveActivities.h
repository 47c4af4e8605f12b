#pragma once

#include "VorleQuib.Core/LiveActivities/LiveActivitiesSettings.h"

#include <QObject>

#include <chrono>
#include <set>

namespace VorleQuib {

using LiveActivitySet = std::set<LiveActivity>;

/// The activities that features want shown, filtered by the user's settings, by full screen and by a short
/// hold-back. Changed is raised when what is shown may differ. UI thread only.
class ActiveLiveActivities : public QObject {
    Q_OBJECT
public:
    void Show(LiveActivity activity);
    void Hide(LiveActivity activity);
    void Set(LiveActivity activity, bool on);

    const LiveActivitiesSettings& Settings() const { return settings_; }
    /// Raises Changed only when the visible set differs.
    void SetSettings(const LiveActivitiesSettings& settings);

    /// Every activity features want shown, whatever the settings say.
    const LiveActivitySet& Active() const { return active_; }
    LiveActivitySet Visible() const;
    /// In full screen only the timers and what is not hidden there.
    LiveActivitySet VisibleOn(bool fullscreen) const;
    bool IsEnabled(LiveActivity activity) const;
    static bool IsTimer(LiveActivity activity);

    /// Ends an announcement and holds back everything else but the timers until `now + hold`, so that the pill
    /// closes fully before the next one grows. Raises Changed always.
    void RemoveHoldingOthers(LiveActivity activity, std::chrono::duration<double> hold, double now);
    /// Called before a fresh announcement, which is never held back.
    void ReleaseHeldBack();
    /// Ends the hold once `now` has reached its end.
    void Advance(double now);

    bool IsHolding() const { return holding_; }
    /// On the hub's clock; 0 when not holding.
    double HoldEnd() const { return holdEnd_; }

signals:
    void Changed();

private:
    LiveActivitySet active_;
    LiveActivitySet heldBack_;
    LiveActivitiesSettings settings_;
    bool holding_ = false;
    double holdEnd_ = 0;
};

} // namespace VorleQuib
