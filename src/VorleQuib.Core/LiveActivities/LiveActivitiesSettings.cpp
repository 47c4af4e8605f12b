/*
 * Cleans up and edits the activity lists in the settings and converts them to and from JSON.
 * Normalized and Toggle both pass lists through a std::set, which drops duplicates and sorts by
 * enum value. The codec does neither: it keeps the order and any duplicates it finds.
 */
#include "VorleQuib.Core/LiveActivities/LiveActivitiesSettings.h"

#include <algorithm>
#include <set>

namespace VorleQuib {
namespace {

LiveActivityList Distinct(const LiveActivityList& list)
{
    const std::set<LiveActivity> values(list.begin(), list.end());
    return {values.begin(), values.end()};
}

} // namespace

LiveActivityList LiveActivitiesSettings::DefaultEnabled()
{
    // Not in value order: Normalized moves UpdateAvailable (3) before BatteryVisualizer (5), and
    // as list equality depends on order, normalized defaults differ from the plain ones.
    return {LiveActivity::Media, LiveActivity::BatteryVisualizer, LiveActivity::UpdateAvailable,
            LiveActivity::VideoDownloadResult, LiveActivity::FileConversionResult};
}

LiveActivitiesSettings LiveActivitiesSettings::Normalized(LiveActivitiesSettings settings)
{
    double& timeout = settings.InactivityTimeoutInSecs;
    // std::clamp would pass a NaN through and turn infinity into 600, so both are caught first; -5
    // becomes 0.
    timeout = !std::isfinite(timeout) ? 10 : std::clamp(timeout, 0.0, 600.0);
    settings.EnabledLiveActivities = Distinct(settings.EnabledLiveActivities);
    settings.LiveActivitiesHiddenInFullscreen = Distinct(settings.LiveActivitiesHiddenInFullscreen);
    return settings;
}

LiveActivityList LiveActivitiesSettings::Toggle(const LiveActivityList& list, LiveActivity activity, bool on)
{
    std::set<LiveActivity> values(list.begin(), list.end());
    if (on)
        values.insert(activity);
    else
        values.erase(activity);
    // Even when nothing is added or removed the result may differ from the input, because it comes
    // back sorted and without duplicates.
    return {values.begin(), values.end()};
}

LiveActivitiesSettings LiveActivitiesSettings::With(LiveActivity activity, bool on) const
{
    LiveActivitiesSettings copy = *this;
    // Only the enabled list is rebuilt; the full-screen list and the timeout are copied without
    // being normalized.
    copy.EnabledLiveActivities = Toggle(EnabledLiveActivities, activity, on);
    return copy;
}

Json JsonCodec<LiveActivityList>::Write(const LiveActivityList& list)
{
    Json::Array names;
    for (const LiveActivity activity : list)
        names.push_back(ToJson(CamelCase(NameOf(activity))));
    return names;
}

LiveActivityList JsonCodec<LiveActivityList>::Read(const Json& json)
{
    if (!json.IsArray())
        throw JsonError("Expected a list of live activities.");
    LiveActivityList list;
    for (const Json& item : json.Items()) {
        const std::optional<QString> text = TextOf(item);
        if (!text)
            continue;
        bool numeric = false;
        // Only the success flag matters here. Trimming makes " 5 " count as a number too, so it is
        // skipped before ParseEnum could see it.
        text->trimmed().toLongLong(&numeric);
        if (numeric)
            continue;
        if (const auto activity = ParseEnum<LiveActivity>(*text))
            list.push_back(*activity);
    }
    return list;
}

} // namespace VorleQuib
