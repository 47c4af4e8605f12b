#pragma once

#include "VorleQuib.Core/Basics/Fields.h"
#include "VorleQuib.Core/LiveActivities/LiveActivity.h"

#include <vector>

namespace VorleQuib {

using LiveActivityList = std::vector<LiveActivity>;

/// The user's live-activity choices, under "liveActivitiesSettings". Read as stored: the settings panes
/// normalise what they write.
struct LiveActivitiesSettings {
    bool Enabled = true;
    /// Seconds.
    double InactivityTimeoutInSecs = 10;
    LiveActivityList EnabledLiveActivities = DefaultEnabled();
    bool Interactive = true;
    bool EnableQuickPeek = true;
    bool EnableHUDReplacement = true;
    bool HUDReplacementShouldShowInAllScreens = false;
    bool DisableColorsOnAudioHUDReplacement = false;
    /// Kept for the stored file; nothing reads it.
    bool UnhideAutomatically = true;
    bool QuickPeekEvent = true;
    LiveActivityList LiveActivitiesHiddenInFullscreen;

    bool operator==(const LiveActivitiesSettings&) const = default;

    /// In its declared order; the Bluetooth activity is off until the user switches it on.
    static LiveActivityList DefaultEnabled();

    /// The timeout limited to 0..600 (10 for a number that is not finite), both lists without duplicates and
    /// sorted by value. A static function, so that the store hands the record out as it was stored.
    static LiveActivitiesSettings Normalized(LiveActivitiesSettings settings);

    /// The list as a set, with `activity` added or taken out, sorted by value.
    static LiveActivityList Toggle(const LiveActivityList& list, LiveActivity activity, bool on);

    /// A copy with `activity` switched on or off in the enabled list.
    LiveActivitiesSettings With(LiveActivity activity, bool on) const;

    static constexpr auto Fields = std::tuple{
        Field{"enabled", &LiveActivitiesSettings::Enabled},
        Field{"inactivityTimeoutInSecs", &LiveActivitiesSettings::InactivityTimeoutInSecs},
        Field{"enabledLiveActivities", &LiveActivitiesSettings::EnabledLiveActivities},
        Field{"interactive", &LiveActivitiesSettings::Interactive},
        Field{"enableQuickPeek", &LiveActivitiesSettings::EnableQuickPeek},
        Field{"enableHUDReplacement", &LiveActivitiesSettings::EnableHUDReplacement},
        Field{"HUDReplacementShouldShowInAllScreens",
              &LiveActivitiesSettings::HUDReplacementShouldShowInAllScreens},
        Field{"disableColorsOnAudioHUDReplacement",
              &LiveActivitiesSettings::DisableColorsOnAudioHUDReplacement},
        Field{"unhideAutomatically", &LiveActivitiesSettings::UnhideAutomatically},
        Field{"quickPeekEvent", &LiveActivitiesSettings::QuickPeekEvent},
        Field{"liveActivitiesHiddenInFullscreen", &LiveActivitiesSettings::LiveActivitiesHiddenInFullscreen},
    };
};

/// A list of live activities is stored as their camelCase names. Reading keeps every name it knows, in any
/// letter case and in the file's order, and passes over numbers, numeric texts and unknown names; anything but
/// a list fails, so that the store keeps the default for that member.
template <>
struct JsonCodec<LiveActivityList> {
    static Json Write(const LiveActivityList& list);
    static LiveActivityList Read(const Json& json);
};

} // namespace VorleQuib
