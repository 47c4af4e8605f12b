#pragma once

#include "VorleQuib.Core/Basics/Fields.h"
#include "VorleQuib.Core/Settings/GridSize.h"
#include "VorleQuib.Core/Settings/QuibWidgetId.h"

#include <vector>

namespace VorleQuib {

/// A row of widgets as stored: camelCase names, read leniently (any letter case or the number of a widget;
/// anything else in the list is passed over, and order and repeats are kept as read).
struct KnownWidgets : std::vector<QuibWidgetId> {
    using std::vector<QuibWidgetId>::vector;
    KnownWidgets(std::vector<QuibWidgetId> ids) : std::vector<QuibWidgetId>(std::move(ids)) {}
};

template <>
struct JsonCodec<KnownWidgets> {
    /// Null is an empty row.
    static constexpr bool ReadsNull = true;
    static Json Write(const KnownWidgets& widgets);
    /// Throws JsonError "Expected a list of widget ids." for anything but a list or null.
    static KnownWidgets Read(const Json& json);
};

/// The widget panel's settings, stored under "quibSettings".
struct QuibSettings {
    bool Enabled = true;
    /// Height: the cell rows of the widget row. Width is kept but not used by the panel.
    GridSize Size{{11}, {2}};
    KnownWidgets EnabledWidgets = DefaultWidgets();
    bool ShowDividers = true;
    double WidgetsPadding = 12;

    static KnownWidgets DefaultWidgets();

    /// Width 1 … 40 cells, height 1 … 6 rows, padding 0 … 32.
    QuibSettings Clamped() const;
    QuibSettings Normalized() const { return Clamped(); }

    bool operator==(const QuibSettings&) const = default;

    static constexpr auto Fields = std::tuple{
        Field{"enabled", &QuibSettings::Enabled},
        Field{"size", &QuibSettings::Size},
        Field{"enabledWidgets", &QuibSettings::EnabledWidgets},
        Field{"showDividers", &QuibSettings::ShowDividers},
        Field{"widgetsPadding", &QuibSettings::WidgetsPadding},
    };
};

} // namespace VorleQuib
