#pragma once

#include "VorleQuib.Core/LiveActivities/LiveActivity.h"
#include "VorleQuib.Core/LiveActivities/LiveActivityModel.h"

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace VorleQuib {

/// Lower tiers rank first.
enum class LiveActivityTier { Critical = 0, Urgent = 1, Spotlight = 2, Ongoing = 3, Ambient = 4 };

/// The strict order in which visible activities claim the closed pill; the first is the primary.
namespace LiveActivityArbiter {

/// The tie-break within a tier, first wins.
inline constexpr std::array Order{
    LiveActivity::TimerExpired,
    LiveActivity::Message,
    LiveActivity::TimerRunning,
    LiveActivity::Pomodoro,
    LiveActivity::AgentAlert,
    LiveActivity::Calendar,
    LiveActivity::ScreenshotResult,
    LiveActivity::VideoDownloadResult,
    LiveActivity::FileConversionResult,
    LiveActivity::FileDownloadResult,
    LiveActivity::BluetoothDevice,
    LiveActivity::BatteryVisualizer,
    LiveActivity::FileDownloading,
    LiveActivity::AgentWorking,
    LiveActivity::Media,
    LiveActivity::VideoDownloading,
    LiveActivity::UpdateAvailable,
    LiveActivity::Tray,
};

LiveActivityTier Tier(LiveActivity activity, const LiveActivityContext& context);
/// The position in Order; its length for a value not in it.
int OrderIndex(LiveActivity activity);
/// Negative when `a` ranks first.
int Compare(LiveActivity a, LiveActivity b, const LiveActivityContext& context);
/// Distinct, without what the context does not allow, sorted.
std::vector<LiveActivity> Ranked(std::span<const LiveActivity> activities, const LiveActivityContext& context);

} // namespace LiveActivityArbiter

namespace LiveActivityBubbleLayout {

/// The runner-up beside the closed shape: the first after the primary that is not an expired timer and has a
/// compact view.
std::optional<LiveActivity> Pick(std::span<const LiveActivity> ranked,
                                 const std::function<bool(LiveActivity)>& hasCompactView);

} // namespace LiveActivityBubbleLayout

} // namespace VorleQuib
