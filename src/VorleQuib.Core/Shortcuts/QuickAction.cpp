/*
 * Holds the fixed facts about the quick actions and converts lists of them to and from JSON. The
 * lookups accept values outside the table and fall back to the general settings page, which
 * matters because a list read from JSON can contain such values.
 */
#include "VorleQuib.Core/Shortcuts/QuickAction.h"

#include <algorithm>
#include <array>

namespace VorleQuib {

namespace QuickActions {

namespace {

// A new action must be added here as well as to the enum, or IsMember denies it and All leaves it
// out.
constexpr std::array AllActions{QuickAction::Wifi,          QuickAction::Bluetooth,   QuickAction::AirplaneMode,
                                QuickAction::Accessibility, QuickAction::EnergySaver, QuickAction::LiveCaptions,
                                QuickAction::NightLight};

constexpr std::array DefaultActions{QuickAction::Wifi,         QuickAction::Bluetooth,
                                    QuickAction::AirplaneMode, QuickAction::Accessibility,
                                    QuickAction::EnergySaver,  QuickAction::LiveCaptions};

} // namespace

QuickActionKind Kind(QuickAction action)
{
    switch (action) {
    case QuickAction::Wifi:
    case QuickAction::Bluetooth: return QuickActionKind::Radio;
    case QuickAction::LiveCaptions: return QuickActionKind::LiveCaptions;
    // Covers the actions with no direct switch here as well as values outside the table.
    default: return QuickActionKind::Settings;
    }
}

QString SettingsUri(QuickAction action)
{
    switch (action) {
    case QuickAction::Wifi: return QStringLiteral("ms-settings:network-wifi");
    case QuickAction::Bluetooth: return QStringLiteral("ms-settings:bluetooth");
    case QuickAction::AirplaneMode: return QStringLiteral("ms-settings:network-airplanemode");
    case QuickAction::Accessibility: return QStringLiteral("ms-settings:easeofaccess");
    case QuickAction::EnergySaver: return QStringLiteral("ms-settings:batterysaver");
    case QuickAction::LiveCaptions: return QStringLiteral("ms-settings:easeofaccess-closedcaptioning");
    case QuickAction::NightLight: return QStringLiteral("ms-settings:nightlight");
    }
    // Reached only for a value outside the enum's names.
    return QStringLiteral("ms-settings:");
}

QString NameKey(QuickAction action)
{
    return QStringLiteral("Quick") + NameOf(action);
}

// Reading casts stored numbers without checking them against the table, so a QuickAction may hold
// a value that is no action; this tells them apart.
bool IsMember(QuickAction action)
{
    return std::ranges::find(AllActions, action) != AllActions.end();
}

std::span<const QuickAction> All()
{
    // The span views an array that lives as long as the program, so callers may keep it.
    return AllActions;
}

std::span<const QuickAction> Defaults()
{
    return DefaultActions;
}

} // namespace QuickActions

Json JsonCodec<QuickActionList>::Write(const QuickActionList& list)
{
    Json::Array items;
    for (const QuickAction action : list.Items)
        items.push_back(ToJson(action));
    return items;
}

QuickActionList JsonCodec<QuickActionList>::Read(const Json& json)
{
    // A value that is no list fails as a whole, while unusable entries inside a list are passed
    // over one by one.
    if (!json.IsArray())
        throw JsonError("Expected a list.");
    QuickActionList list;
    for (const Json& item : json.Items()) {
        if (const std::optional<std::int64_t> number = item.AsInteger()) {
            // Only the range of int is checked: 42 is kept although no action has that value,
            // while 3000000000 is dropped, as it does not fit. Order and duplicates stay as
            // stored.
            if (std::in_range<int>(*number))
                list.Items.push_back(static_cast<QuickAction>(*number));
        } else if (const std::optional<QString> name = TextOf(item)) {
            if (const std::optional<QuickAction> action = ParseEnum<QuickAction>(*name))
                list.Items.push_back(*action);
        }
    }
    return list;
}

} // namespace VorleQuib
