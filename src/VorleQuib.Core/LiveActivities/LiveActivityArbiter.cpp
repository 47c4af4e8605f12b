/*
 * Ranks activities for the closed pill and picks a runner-up. Ranked drops duplicates and
 * disallowed entries, then sorts with Compare, which weighs the tier first, then the special case
 * of the two timers, then the position in Order. Tier depends on the context, so a ranking holds
 * only for the context it was made with. Pick expects such a ranked list, with the primary at the
 * front.
 */
#include "VorleQuib.Core/LiveActivities/LiveActivityArbiter.h"

#include <algorithm>

namespace VorleQuib {

namespace LiveActivityArbiter {

LiveActivityTier Tier(LiveActivity activity, const LiveActivityContext& context)
{
    using enum LiveActivity;
    switch (activity) {
    case TimerExpired: return LiveActivityTier::Critical;
    case TimerRunning:
    case Pomodoro:
    case Message: return LiveActivityTier::Urgent;
    // The flag moves an alert between tiers: when not urgent it ranks behind a running timer,
    // whatever Order says.
    case AgentAlert: return context.AgentAlertUrgent ? LiveActivityTier::Urgent : LiveActivityTier::Spotlight;
    case Calendar: return context.CalendarUrgent ? LiveActivityTier::Urgent : LiveActivityTier::Ongoing;
    case BluetoothDevice:
    case BatteryVisualizer:
    case VideoDownloadResult:
    case FileConversionResult:
    case FileDownloadResult:
    case ScreenshotResult: return LiveActivityTier::Spotlight;
    case UpdateAvailable:
        return context.UpdateAnnouncing ? LiveActivityTier::Spotlight : LiveActivityTier::Ambient;
    case Media:
    case VideoDownloading:
    case AgentWorking:
    case FileDownloading: return LiveActivityTier::Ongoing;
    default: return LiveActivityTier::Ambient;
    }
}

int OrderIndex(LiveActivity activity)
{
    const auto found = std::ranges::find(Order, activity);
    // A missing value yields the length of Order, so it sorts after every listed one in its tier.
    return int(found - Order.begin());
}

int Compare(LiveActivity a, LiveActivity b, const LiveActivityContext& context)
{
    if (a == b)
        return 0;
    const int tierA = int(Tier(a, context));
    const int tierB = int(Tier(b, context));
    if (tierA != tierB)
        return tierA < tierB ? -1 : 1;
    // The flag may override Order for this pair without upsetting the sort, because the two share
    // a tier and are neighbours in Order. An Urgent activity placed between them there would make
    // the comparison inconsistent when PomodoroFrontmost is set.
    const auto pair = [&](LiveActivity x, LiveActivity y) { return a == x && b == y; };
    if (pair(LiveActivity::TimerRunning, LiveActivity::Pomodoro))
        return context.PomodoroFrontmost ? 1 : -1;
    if (pair(LiveActivity::Pomodoro, LiveActivity::TimerRunning))
        return context.PomodoroFrontmost ? -1 : 1;
    const int orderA = OrderIndex(a);
    const int orderB = OrderIndex(b);
    if (orderA != orderB)
        return orderA < orderB ? -1 : 1;
    // Two values outside the table still need a total order.
    return int(a) < int(b) ? -1 : 1;
}

std::vector<LiveActivity> Ranked(std::span<const LiveActivity> activities, const LiveActivityContext& context)
{
    std::vector<LiveActivity> ranked;
    for (const LiveActivity activity : activities) {
        // A linear search is enough for so few values, and it leaves the sort with distinct
        // entries only.
        if (std::ranges::find(ranked, activity) != ranked.end())
            continue;
        if (activity == LiveActivity::Calendar && !context.CalendarAllowed)
            continue;
        if (activity == LiveActivity::BatteryVisualizer && !context.BatteryAllowed)
            continue;
        ranked.push_back(activity);
    }
    // Distinct entries never compare as 0, so the result does not depend on the input order.
    std::ranges::sort(ranked, [&](LiveActivity a, LiveActivity b) { return Compare(a, b, context) < 0; });
    return ranked;
}

} // namespace LiveActivityArbiter

namespace LiveActivityBubbleLayout {

std::optional<LiveActivity> Pick(std::span<const LiveActivity> ranked,
                                 const std::function<bool(LiveActivity)>& hasCompactView)
{
    if (ranked.size() < 2)
        return std::nullopt;
    // Starts at 1 to pass over the primary. The callback is asked in rank order and no further
    // than the first match.
    for (std::size_t at = 1; at < ranked.size(); ++at)
        if (ranked[at] != LiveActivity::TimerExpired && hasCompactView(ranked[at]))
            return ranked[at];
    return std::nullopt;
}

} // namespace LiveActivityBubbleLayout

} // namespace VorleQuib
