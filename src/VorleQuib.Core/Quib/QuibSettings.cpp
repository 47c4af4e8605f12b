/*
 * Converts the stored widget row to and from JSON and supplies the panel's default row and limits.
 * Reading is strict about the outer shape but lenient with each entry, so one unknown widget does
 * not cost the rest of the row.
 */
#include "VorleQuib.Core/Quib/QuibSettings.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {

Json JsonCodec<KnownWidgets>::Write(const KnownWidgets& widgets)
{
    Json::Array items;
    for (const QuibWidgetId id : widgets)
        items.push_back(ToJson(id));
    return items;
}

KnownWidgets JsonCodec<KnownWidgets>::Read(const Json& json)
{
    if (json.IsNull())
        return {};
    if (!json.IsArray())
        throw JsonError("Expected a list of widget ids.");
    const std::vector<QuibWidgetId> known = EnumValues<QuibWidgetId>();
    KnownWidgets widgets;
    for (const Json& item : json.Items()) {
        const std::optional<QString> text = TextOf(item);
        if (!text)
            continue;
        if (const auto id = ParseEnum<QuibWidgetId>(*text)) {
            widgets.push_back(*id);
            continue;
        }
        bool number = false;
        // The cast below relies on the enumerators counting up from 0 without gaps: "8" gives
        // Timer, while "-1" is passed over.
        const int value = text->toInt(&number);
        if (number && value >= 0 && value < int(known.size()))
            widgets.push_back(QuibWidgetId(value));
    }
    return widgets;
}

KnownWidgets QuibSettings::DefaultWidgets()
{
    return {QuibWidgetId::Media, QuibWidgetId::Pulse, QuibWidgetId::Timer, QuibWidgetId::TodoList};
}

QuibSettings QuibSettings::Clamped() const
{
    QuibSettings copy = *this;
    copy.Size.Width.Value = std::clamp(Size.Width.Value, 1, 40);
    copy.Size.Height.Value = std::clamp(Size.Height.Value, 1, 6);
    // std::clamp would hand NaN through, as its comparisons with NaN are false, so NaN becomes 0
    // first.
    copy.WidgetsPadding = std::isnan(WidgetsPadding) ? 0 : std::clamp(WidgetsPadding, 0.0, 32.0);
    return copy;
}

} // namespace VorleQuib
