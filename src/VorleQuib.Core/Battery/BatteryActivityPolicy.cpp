/*
 * Decides when a battery reading puts up or takes down an announcement. Bucket sorts a reading
 * into one of four states, Refresh announces a change of state where the settings want it, and
 * SettingsChanged looks only at the low warning. They share lastBucket_, the last state taken in,
 * and lowWarningShown_, which records whether the warning is up.
 */
#include "VorleQuib.Core/Battery/BatteryActivityPolicy.h"

namespace VorleQuib {
namespace {

constexpr Seconds ExpandedTime = 3s;
constexpr Seconds CompactTime = 1.6s;

BatteryDecision Show(BatteryActivityEvent event)
{
    return {.Kind = BatteryDecisionKind::Show, .Event = event};
}

} // namespace

ActivityTimeline BatteryDecision::Timeline() const
{
    // The low warning has no compact time and is sticky; SyncLowWarning issues the Hide for it.
    if (Kind == BatteryDecisionKind::Show && Event == BatteryActivityEvent::Low)
        return {.Start = ExpandedTime, .CompactDuration = std::nullopt, .Sticky = true};
    return {.Start = ExpandedTime, .CompactDuration = CompactTime, .Sticky = false};
}

BatteryActivityEvent BatteryActivityPolicy::Bucket(std::int32_t percent, bool pluggedIn, bool full,
                                                   std::int32_t lowThreshold)
{
    // Power comes first: 5 percent while plugged in is Charging, not Low. On battery the threshold
    // itself is not yet low: with 20, a charge of 20 is Unplugged and 19 is Low.
    if (pluggedIn)
        return percent >= 100 || full ? BatteryActivityEvent::Full : BatteryActivityEvent::Charging;
    return percent < lowThreshold ? BatteryActivityEvent::Low : BatteryActivityEvent::Unplugged;
}

BatteryDecision BatteryActivityPolicy::SyncLowWarning(bool low, const BatteryLiveActivitySettings& settings)
{
    const bool wanted = low && settings.ShowLowBatteryWarning;
    // Only a difference from what is shown gives a decision, so repeated low readings do not show
    // the warning again.
    if (wanted == lowWarningShown_)
        return {};
    lowWarningShown_ = wanted;
    return wanted ? Show(BatteryActivityEvent::Low) : BatteryDecision{.Kind = BatteryDecisionKind::Hide};
}

BatteryDecision BatteryActivityPolicy::Refresh(const std::optional<BatteryStatus>& status, bool full,
                                               const BatteryLiveActivitySettings& settings, bool silent)
{
    if (!status)
        return {};
    const BatteryActivityEvent bucket =
        Bucket(status->Percent, status->PluggedIn, full, settings.LowBatteryThreshold);
    // Leaves lowWarningShown_ alone, so a low state taken in silently is still announced by the
    // next Refresh that is not silent, if the setting is on.
    if (silent) {
        lastBucket_ = bucket;
        return {};
    }
    // Before the first reading this is empty and equals no bucket, so that reading counts as a
    // change.
    const std::optional<BatteryActivityEvent> previous = std::exchange(lastBucket_, bucket);
    if (previous == bucket)
        return SyncLowWarning(bucket == BatteryActivityEvent::Low, settings);

    using enum BatteryActivityEvent;
    const bool wanted = (bucket == Charging && settings.ShowWhenPluggedIn) ||
                        (bucket == Unplugged && settings.ShowWhenUnplugged) ||
                        (bucket == Full && settings.ShowWhenFullyCharged) ||
                        (bucket == Low && settings.ShowLowBatteryWarning);
    if (wanted) {
        // Another announcement replaces the low warning, so the flag is cleared without a Hide.
        lowWarningShown_ = bucket == Low;
        return Show(bucket);
    }
    // Leaving the low state for one whose announcement is off still takes the warning down.
    if (previous.value_or(bucket) == Low)
        return SyncLowWarning(false, settings);
    return {};
}

BatteryDecision BatteryActivityPolicy::SettingsChanged(const std::optional<BatteryStatus>& status,
                                                       const BatteryLiveActivitySettings& settings, bool silent)
{
    if (!status || silent)
        return {};
    // Passing false for full is enough here, as Full and Charging are alike in not being Low.
    const BatteryActivityEvent bucket =
        Bucket(status->Percent, status->PluggedIn, false, settings.LowBatteryThreshold);
    // A threshold that now crosses the charge counts as the new state, without an announcement of its own.
    if ((bucket == BatteryActivityEvent::Low) != (lastBucket_ == BatteryActivityEvent::Low))
        lastBucket_ = bucket;
    // At 25 percent on battery, raising the threshold from 20 to 30 shows the warning, and
    // lowering it again hides it. The next Refresh then finds the state unchanged and does not
    // announce Unplugged.
    return SyncLowWarning(bucket == BatteryActivityEvent::Low, settings);
}

} // namespace VorleQuib
