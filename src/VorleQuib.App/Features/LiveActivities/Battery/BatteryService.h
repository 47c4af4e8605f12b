#pragma once

#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Battery/BatteryActivityPolicy.h"
#include "VorleQuib.Core/LiveActivities/ActivityTimeline.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace VorleQuib {

class ActiveLiveActivities;
class BatteryMonitor;
class ILiveActivitySettingsSource;
struct BatteryReading;

/// What the battery activity makes of a reading: no status without a battery, and whether the system calls the
/// battery full (idle on a connected supply above 94 %).
struct BatteryInterpretation {
    std::optional<BatteryStatus> Status;
    bool Full = false;

    static BatteryInterpretation Of(const BatteryReading& reading);
};

/// Follows the computer's power and raises the battery activity when the policy says so: the charger plugged in
/// or out, a full battery, a low one. The first 2 s only learn the state. Made, started and stopped by the hub;
/// UI thread only.
class BatteryService : public QObject {
    Q_OBJECT
public:
    /// `now` is the hub's clock in seconds.
    BatteryService(ActiveLiveActivities& active, const ILiveActivitySettingsSource& settings,
                   std::function<double()> now, std::unique_ptr<BatteryMonitor> monitor);
    ~BatteryService() override;

    void Start();
    void Stop();

    const std::optional<BatteryStatus>& Status() const { return status_; }
    /// The event last announced.
    BatteryActivityEvent Event() const { return event_; }
    ActivityPhase Phase() const { return clock_.Phase(); }

signals:
    /// After a shown or hidden announcement, a different reading, or a change of phase.
    void Changed();

private:
    void Refresh();
    void OnOptionsChanged();
    void Apply(const BatteryDecision& decision);
    void OnPhaseChanged();

    ActiveLiveActivities& active_;
    const ILiveActivitySettingsSource& settings_;
    std::function<double()> now_;
    std::unique_ptr<BatteryMonitor> monitor_;
    BatteryActivityPolicy policy_;
    std::optional<BatteryStatus> status_;
    bool full_ = false;
    BatteryActivityEvent event_ = BatteryActivityEvent::Charging;
    PhaseClock clock_;
    Timer startup_;
    bool silent_ = true;
    BatteryLiveActivitySettings options_;
    std::vector<QMetaObject::Connection> connections_;
    bool started_ = false;
};

} // namespace VorleQuib
