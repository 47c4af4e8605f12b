#pragma once

#include "VorleQuib.Core/Basics/Size2.h"
#include "VorleQuib.Core/Settings/QuibWidgetId.h"

#include <QString>

#include <span>
#include <utility>
#include <vector>

namespace VorleQuib {

struct GeneralSettings;

/// The groups the widget gallery filters by.
enum class QuibWidgetCategory { Media, Productivity, System, Files, Ai };

using QuibRowIds = std::vector<QuibWidgetId>;

/// The rules of the widget row: which widgets are offered, what fits a display, and how a row is edited. Pure
/// functions; every change returns a new row.
namespace QuibEditing {

bool IsOffered(QuibWidgetId id);
/// Every offered widget, in the order of the enumeration.
const QuibRowIds& Offered();

/// The width the row may take on a display `screenWidth` DIP wide.
double AvailableWidth(double screenWidth, const GeneralSettings& general);
/// True on an unknown display (width 0 or less), for a row of at most one widget, or when the widths fit.
bool Fits(std::span<const double> widths, double screenWidth, const GeneralSettings& general);
/// How many leading widths fit; the first always counts.
int FittingCount(std::span<const double> widths, double screenWidth, const GeneralSettings& general);
bool HasRoom(std::span<const double> widths, double more, double screenWidth, const GeneralSettings& general);
/// (cells used, cells available).
std::pair<int, int> Room(std::span<const double> widths, double screenWidth, const GeneralSettings& general);

QuibWidgetCategory Category(QuibWidgetId id);
/// Decomposed, without non-spacing marks, lower case: "Météo" gives "meteo".
QString Fold(const QString& text);
/// Every blank-separated term of the query occurs in the text, ignoring case and accents.
bool Matches(const QString& text, const QString& query);
/// A greedy wrap of the widths into lines of at most `lineWidth`, `gap` apart; each line lists indexes.
std::vector<std::vector<int>> Lines(std::span<const double> widths, double lineWidth, double gap);

/// Moves the widget to `index` of the row without it (clamped).
QuibRowIds Insert(const QuibRowIds& row, QuibWidgetId id, int index);
QuibRowIds Remove(const QuibRowIds& row, QuibWidgetId id);
/// An absent widget gives the row as it is.
QuibRowIds MoveBy(const QuibRowIds& row, QuibWidgetId id, int offset);
int IndexOf(const QuibRowIds& row, QuibWidgetId id);
/// Where an item dropped at `x` goes: before the first item whose middle lies right of it.
int DropIndex(double x, std::span<const double> widths);

} // namespace QuibEditing

/// The sizes of the in-panel editor and of the gallery's sheet and cards, in DIP.
namespace QuibEditorLayout {

Size2 Content(double rowWidth, double rowHeight, bool noteShown);
double SheetWidth(double screenWidth);
double SheetHeight(double screenHeight, double takenAbove);
double CardWidth(double widgetWidth, int styleCount);
double CardHeight(double rowHeight);

} // namespace QuibEditorLayout
} // namespace VorleQuib
