#pragma once

#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/LiveActivities/ActivityTimeline.h"
#include "VorleQuib.Core/LiveActivities/BatteryLiveActivitySettings.h"

#include <cstdint>
#include <optional>

namespace VorleQuib {

enum class BatteryActivityEvent { Charging, Unplugged, Full, Low };

/// One reading of the computer's battery.
struct BatteryStatus {
    /// 0 to 100.
    std::int32_t Percent = 0;
    bool IsCharging = false;
    /// A power supply is connected, adequate or not.
    bool PluggedIn = false;
    /// Only on battery, and only for an estimate above 0 and below 2 days.
    std::optional<std::int32_t> MinutesLeft;

    bool operator==(const BatteryStatus&) const = default;
};

enum class BatteryDecisionKind { None, Show, Hide };

struct BatteryDecision {
    BatteryDecisionKind Kind = BatteryDecisionKind::None;
    /// What a Show announces.
    BatteryActivityEvent Event = BatteryActivityEvent::Charging;

    /// The low warning stays compact until something takes it down; every other announcement is gone after
    /// 4.6 s.
    ActivityTimeline Timeline() const;

    bool operator==(const BatteryDecision&) const = default;
};

/// Turns successive battery readings into announcements. Owned by the battery service.
class BatteryActivityPolicy {
public:
    /// Plugged in: full at 100 % or when the system calls it full, else charging. On battery: low below the
    /// threshold, else unplugged.
    static BatteryActivityEvent Bucket(std::int32_t percent, bool pluggedIn, bool full,
                                       std::int32_t lowThreshold);

    /// `full`: the system reports the battery idle on a connected supply above 94 %. A silent reading learns
    /// the state without announcing it.
    BatteryDecision Refresh(const std::optional<BatteryStatus>& status, bool full,
                            const BatteryLiveActivitySettings& settings, bool silent);
    /// Brings the low warning in line with changed options; the other switches only affect later changes.
    BatteryDecision SettingsChanged(const std::optional<BatteryStatus>& status,
                                    const BatteryLiveActivitySettings& settings, bool silent);
    BatteryDecision SyncLowWarning(bool low, const BatteryLiveActivitySettings& settings);

    bool LowWarningShown() const { return lowWarningShown_; }
    std::optional<BatteryActivityEvent> LastBucket() const { return lastBucket_; }

private:
    bool lowWarningShown_ = false;
    std::optional<BatteryActivityEvent> lastBucket_;
};

} // namespace VorleQuib
