/*
 * Works out which widgets the panel's row holds, how wide each one is and how large the panel must
 * be. Answers are derived afresh from the settings store and the feature registry; the only state
 * kept here is the last logged line. Widgets filters the stored list, Widths measures it, Shown
 * cuts it to the display, and RowContent turns the result into a size, which Content enlarges for
 * an active route. Feature callbacks that throw a std::exception are logged and replaced by a
 * fallback, so one failing feature does not stop the row from being measured.
 */
#include "VorleQuib.App/Features/Quib/QuibRow.h"

#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Overlay/VorleLayout.h"
#include "VorleQuib.Core/Quib/QuibWidgetInfo.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {

namespace {

constexpr double MinimumWidth = 50;

/// The last "do not fit" line, so that it is logged once for each change.
QString& LastShownLine()
{
    static QString line;
    return line;
}

} // namespace

QuibSettings QuibRow::Settings(SettingsStore& store)
{
    return store.Get<QuibSettings>(SettingsKey);
}

GeneralSettings QuibRow::General(SettingsStore& store)
{
    return store.Get<GeneralSettings>(QStringLiteral("generalSettings"));
}

QuibRowIds QuibRow::Widgets(SettingsStore& store)
{
    QuibRowIds row;
    // A stored list of A, B, A gives A, B: the first occurrence keeps its place and later ones are
    // dropped. The result may be empty.
    for (const QuibWidgetId id : Settings(store).EnabledWidgets) {
        if (QuibEditing::IsOffered(id) && std::ranges::find(row, id) == row.end())
            row.push_back(id);
    }
    return row;
}

ArrayPosition QuibRow::Position(int index, int count)
{
    // Tested before the index, because a lone widget is both first and last. With a count of 3,
    // index 0 is First, 1 is Middle and 2 is Last.
    if (count == 1)
        return ArrayPosition::Single;
    if (index == 0)
        return ArrayPosition::First;
    return index == count - 1 ? ArrayPosition::Last : ArrayPosition::Middle;
}

double QuibRow::RowHeight(SettingsStore& store)
{
    // The 25 is added after scaling, so it stays the same whatever height is set.
    return Settings(store).Size.Height.Value * QuibWidgetInfo::CellWidth + 25;
}

const WidgetDefinition* QuibRow::Definition(QuibWidgetId id)
{
    // Until the registry is initialised no widget has a definition, and callers use their
    // fallbacks. The pointer returned leads into the registry's own map, so the caller must not
    // delete it.
    if (!FeatureRegistry::IsInitialized())
        return nullptr;
    const auto& widgets = FeatureRegistry::Host().Widgets;
    const auto found = widgets.find(id);
    return found == widgets.end() ? nullptr : &found->second;
}

std::vector<double> QuibRow::Widths(SettingsStore& store, const QuibRowIds& ids)
{
    const QuibSettings settings = Settings(store);
    const double rowHeight = RowHeight(store);
    std::vector<double> widths;
    for (int i = 0; i < int(ids.size()); ++i) {
        const QuibWidgetId id = ids[std::size_t(i)];
        // This default stands when the widget has no width function or that function throws,
        // because width is assigned again only after the call has returned.
        double width = QuibWidget::DefaultWidth(id) * QuibWidgetInfo::CellWidth;
        if (const WidgetDefinition* definition = Definition(id); definition && definition->Width) {
            try {
                const WidgetSizing sizing{store, rowHeight, settings.WidgetsPadding,
                                          Position(i, int(ids.size()))};
                const double asked = definition->Width(sizing);
                // NaN is tested apart because std::max(NaN, 50) returns NaN: the comparison is
                // false and the first argument wins. An answer of 30 becomes 50, while 120 stays
                // 120.
                width = std::isnan(asked) ? MinimumWidth : std::max(asked, MinimumWidth);
            } catch (const std::exception& error) {
                Log::Info("widget {0} width failed: {1}", NameOf(id), QString::fromUtf8(error.what()));
            }
        }
        widths.push_back(width);
    }
    return widths;
}

double QuibRow::SingleWidth(SettingsStore& store, QuibWidgetId id)
{
    return Widths(store, {id}).front();
}

QuibRowIds QuibRow::Shown(SettingsStore& store, double screenWidth)
{
    QuibRowIds row = Widgets(store);
    const std::vector<double> widths = Widths(store, row);
    const int fitting = QuibEditing::FittingCount(widths, screenWidth, General(store));
    if (fitting == int(row.size()))
        return row;
    QStringList names;
    // With 5 widgets of which 3 fit, the names at index 3 and 4 go into the line, and the row is
    // later cut to indexes 0 to 2.
    for (std::size_t i = std::size_t(fitting); i < row.size(); ++i)
        names << NameOf(row[i]);
    const QString line = QStringLiteral("quib: %1 widget(s) do not fit a %2 DIP screen and are not shown: %3")
                             .arg(row.size() - std::size_t(fitting))
                             .arg(std::llround(screenWidth))
                             .arg(names.join(", "));
    if (line != LastShownLine()) {
        Log::Info(line);
        LastShownLine() = line;
    }
    row.resize(std::size_t(fitting));
    return row;
}

const WidgetDefinition* QuibRow::Solo(SettingsStore& store)
{
    const QuibRowIds row = Widgets(store);
    // Counts the stored row and not what fits, so the display's width plays no part. Both
    // callbacks are required because QuibView builds with one and RowContent measures with the
    // other, and the two must agree on whether the widget stands alone.
    if (row.size() != 1)
        return nullptr;
    const WidgetDefinition* definition = Definition(row.front());
    return definition && definition->StandaloneView && definition->StandaloneSize ? definition : nullptr;
}

const QuibRouteDefinition* QuibRow::Route()
{
    if (!FeatureRegistry::IsInitialized())
        return nullptr;
    const std::optional<QString> name = FeatureRegistry::ActiveQuibRoute();
    if (!name)
        return nullptr;
    const auto& routes = FeatureRegistry::Host().Routes;
    const auto found = routes.find(*name);
    // An active name without a registered definition counts as no route, so the row stays.
    return found == routes.end() ? nullptr : &found->second;
}

Size2 QuibRow::Content(const WorkspaceContext& context)
{
    const Size2 row = RowContent(context);
    const QuibRouteDefinition* route = Route();
    if (!route || !route->MinimumSize)
        return row;
    try {
        const Size2 minimum = VorleLayout::PanelContent(route->MinimumSize(context));
        // Each side is compared on its own: a row of 600 by 150 with a minimum of 500 by 200 gives
        // 600 by 200.
        return {std::max(row.Width, minimum.Width), std::max(row.Height, minimum.Height)};
    } catch (const std::exception& error) {
        Log::Info("quib route size failed: {0}", QString::fromUtf8(error.what()));
        return row;
    }
}

Size2 QuibRow::RowContent(const WorkspaceContext& context)
{
    if (const WidgetDefinition* solo = Solo(context.Settings)) {
        try {
            return VorleLayout::PanelContent(solo->StandaloneSize(context));
        } catch (const std::exception& error) {
            Log::Info("standalone widget size failed: {0}", QString::fromUtf8(error.what()));
        }
    }
    // Also reached when the standalone size throws. The shown widgets are measured again because
    // positions shift: if 3 of 5 fit, the third was Middle in the full row and is Last here, and
    // its width function may answer differently.
    const QuibRowIds shown = Shown(context.Settings, context.Screen.Width);
    const std::vector<double> widths = Widths(context.Settings, shown);
    return VorleLayout::QuibContent(widths, Settings(context.Settings).Size.Height.Value);
}

bool QuibRow::DependsOn(const QString& key, SettingsStore& store)
{
    if (key == SettingsKey || key == RouteKey)
        return true;
    // Goes through the whole stored row, including widgets that do not fit the display.
    for (const QuibWidgetId id : Widgets(store)) {
        if (const WidgetDefinition* definition = Definition(id);
            definition && definition->SettingsKeys.contains(key))
            return true;
    }
    return false;
}

} // namespace VorleQuib
