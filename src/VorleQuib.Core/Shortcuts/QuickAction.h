#pragma once

#include "VorleQuib.Core/Basics/Fields.h"

#include <span>
#include <vector>

namespace VorleQuib {

/// The system switches that the shortcuts widget offers as quick tiles. Stored by camelCase name.
enum class QuickAction { Wifi, Bluetooth, AirplaneMode, Accessibility, EnergySaver, LiveCaptions, NightLight };

/// How a quick tile's tap is carried out.
enum class QuickActionKind { Radio, LiveCaptions, Settings };

/// The fixed table of quick actions.
namespace QuickActions {

QuickActionKind Kind(QuickAction action);
/// The system settings page of the action; "ms-settings:" for a value outside the table.
QString SettingsUri(QuickAction action);
/// "Quick" and the member name.
QString NameKey(QuickAction action);
bool IsMember(QuickAction action);

/// Every action, in value order.
std::span<const QuickAction> All();
/// What a widget shows while its settings hold no list: every action but night light.
std::span<const QuickAction> Defaults();

} // namespace QuickActions

/// A stored list of quick actions. Names are read in any letter case and numbers as they are; a name that is
/// no action is passed over, so one unknown entry does not cost the whole list.
struct QuickActionList {
    std::vector<QuickAction> Items;

    bool operator==(const QuickActionList&) const = default;
};

template <>
struct JsonCodec<QuickActionList> {
    static Json Write(const QuickActionList& list);
    static QuickActionList Read(const Json& json);
};

} // namespace VorleQuib
