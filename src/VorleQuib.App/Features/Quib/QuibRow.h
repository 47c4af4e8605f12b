#pragma once

#include "VorleQuib.App/Host/QuibRouteDefinition.h"
#include "VorleQuib.App/Host/WidgetDefinition.h"
#include "VorleQuib.Core/Quib/QuibEditing.h"
#include "VorleQuib.Core/Quib/QuibSettings.h"

#include <optional>

namespace VorleQuib {

struct GeneralSettings;

/// What every view of the widget panel asks of the row: its widgets, their widths, what fits the display, the
/// widget that stands alone, the route that replaces the row, and the panel's size. Reads the settings and the
/// registered widgets each time. UI thread only.
namespace QuibRow {

inline const QString SettingsKey = QStringLiteral("quibSettings");
inline const QString RouteKey = QStringLiteral("@quibRoute");

QuibSettings Settings(SettingsStore& store);
GeneralSettings General(SettingsStore& store);

/// The offered widgets of the stored row, each once, in stored order.
QuibRowIds Widgets(SettingsStore& store);
ArrayPosition Position(int index, int count);
double RowHeight(SettingsStore& store);
/// One width in DIP for each widget of `ids`, by its place among them.
std::vector<double> Widths(SettingsStore& store, const QuibRowIds& ids);
/// The width of a widget alone in a row.
double SingleWidth(SettingsStore& store, QuibWidgetId id);
/// The leading widgets that fit a display `screenWidth` DIP wide.
QuibRowIds Shown(SettingsStore& store, double screenWidth);
/// The registered definition of a widget, or nothing.
const WidgetDefinition* Definition(QuibWidgetId id);
/// The only widget of the row, when it has a view of its own for standing alone.
const WidgetDefinition* Solo(SettingsStore& store);
/// The route shown in place of the row, or nothing.
const QuibRouteDefinition* Route();
Size2 Content(const WorkspaceContext& context);
Size2 RowContent(const WorkspaceContext& context);
/// Whether a changed settings key, or RouteKey, means that the panel's view must be built again.
bool DependsOn(const QString& key, SettingsStore& store);

} // namespace QuibRow
} // namespace VorleQuib
