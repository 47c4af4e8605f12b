/*
 * Keeps the set of requested activities and derives from it what may be shown. Show, Hide and Set
 * edit that set, and Visible recomputes the filtered result on each call from it, the settings and
 * the held-back set, so nothing derived can go stale. VisibleOn narrows that result further for
 * full screen. RemoveHoldingOthers fills the held-back set, and ReleaseHeldBack empties it, either
 * directly or through Advance once the time has come.
 */
#include "VorleQuib.Core/LiveActivities/ActiveLiveActivities.h"

#include <algorithm>

namespace VorleQuib {

void ActiveLiveActivities::Show(LiveActivity activity)
{
    if (active_.insert(activity).second)
        emit Changed();
}

void ActiveLiveActivities::Hide(LiveActivity activity)
{
    if (active_.erase(activity) > 0)
        emit Changed();
}

void ActiveLiveActivities::Set(LiveActivity activity, bool on)
{
    if (on)
        Show(activity);
    else
        Hide(activity);
}

void ActiveLiveActivities::SetSettings(const LiveActivitiesSettings& settings)
{
    if (settings == settings_)
        return;
    // Taken before the assignment because Visible reads settings_; a change that leaves the set
    // equal, such as a new timeout, stays silent.
    const LiveActivitySet before = Visible();
    settings_ = settings;
    if (Visible() != before)
        emit Changed();
}

LiveActivitySet ActiveLiveActivities::Visible() const
{
    LiveActivitySet visible;
    for (const LiveActivity activity : active_)
        if (IsEnabled(activity) && !heldBack_.contains(activity))
            visible.insert(activity);
    return visible;
}

LiveActivitySet ActiveLiveActivities::VisibleOn(bool fullscreen) const
{
    LiveActivitySet visible = Visible();
    if (!fullscreen)
        return visible;
    const LiveActivityList& hidden = settings_.LiveActivitiesHiddenInFullscreen;
    std::erase_if(visible, [&](LiveActivity activity) {
        // Looks up the governing switch, so hiding FileDownloadResult hides FileDownloading too.
        return !IsTimer(activity) &&
               std::ranges::find(hidden, LiveActivityExtensions::SettingsSwitch(activity)) != hidden.end();
    });
    return visible;
}

bool ActiveLiveActivities::IsEnabled(LiveActivity activity) const
{
    // With the master switch off the enabled list is not consulted, so even the other bypassing
    // activities, such as Message, are refused here.
    if (!settings_.Enabled)
        return IsTimer(activity) || activity == LiveActivity::ScreenshotResult;
    if (LiveActivityExtensions::BypassesEnabledList(activity))
        return true;
    const LiveActivityList& enabled = settings_.EnabledLiveActivities;
    return std::ranges::find(enabled, LiveActivityExtensions::SettingsSwitch(activity)) != enabled.end();
}

bool ActiveLiveActivities::IsTimer(LiveActivity activity)
{
    return activity == LiveActivity::TimerRunning || activity == LiveActivity::TimerExpired ||
           activity == LiveActivity::Pomodoro;
}

void ActiveLiveActivities::RemoveHoldingOthers(LiveActivity activity, std::chrono::duration<double> hold,
                                               double now)
{
    active_.erase(activity);
    heldBack_.clear();
    // This is a snapshot: an activity first shown during the hold is visible at once, while one
    // hidden and shown again stays held back until the release.
    for (const LiveActivity other : active_)
        if (!IsTimer(other))
            heldBack_.insert(other);
    holding_ = !heldBack_.empty();
    // With now 5 and a hold of 0.4 s the end is 5.4, and Advance(5.4) already releases.
    holdEnd_ = holding_ ? now + hold.count() : 0;
    emit Changed();
}

void ActiveLiveActivities::ReleaseHeldBack()
{
    // The hold state is reset before the signal, so a directly connected slot sees IsHolding as
    // false.
    holding_ = false;
    holdEnd_ = 0;
    if (!heldBack_.empty()) {
        heldBack_.clear();
        emit Changed();
    }
}

void ActiveLiveActivities::Advance(double now)
{
    if (holding_ && now >= holdEnd_)
        ReleaseHeldBack();
}

} // namespace VorleQuib
