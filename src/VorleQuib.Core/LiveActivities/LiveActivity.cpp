/*
 * Joins activity names for display and holds the two rules by which settings apply to an activity.
 * The rules are independent: an activity that does not bypass the enabled list is looked up there
 * under its SettingsSwitch.
 */
#include "VorleQuib.Core/LiveActivities/LiveActivity.h"

namespace VorleQuib {

QString JoinNames(std::span<const LiveActivity> activities)
{
    QStringList names;
    for (const LiveActivity activity : activities)
        names << NameOf(activity);
    return names.join(QStringLiteral(", "));
}

namespace LiveActivityExtensions {

bool BypassesEnabledList(LiveActivity activity)
{
    switch (activity) {
    case LiveActivity::TimerRunning:
    case LiveActivity::TimerExpired:
    case LiveActivity::Pomodoro:
    case LiveActivity::AgentWorking:
    case LiveActivity::AgentAlert:
    case LiveActivity::Message:
    case LiveActivity::ScreenshotResult: return true;
    // A new activity lands here and so stays off until its switch is in the enabled list.
    default: return false;
    }
}

LiveActivity SettingsSwitch(LiveActivity activity)
{
    switch (activity) {
    // The mapping is a single step, as both results map to themselves.
    case LiveActivity::VideoDownloading: return LiveActivity::VideoDownloadResult;
    case LiveActivity::FileDownloading: return LiveActivity::FileDownloadResult;
    default: return activity;
    }
}

} // namespace LiveActivityExtensions

} // namespace VorleQuib
