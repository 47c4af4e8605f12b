#pragma once

#include "VorleQuib.Core/Todos/TodoItem.h"
#include "VorleQuib.Core/Todos/TodoListWidgetSettings.h"

#include <QColor>

#include <functional>
#include <map>
#include <vector>

namespace VorleQuib {

/// The month of the completion-activity grid: weeks start on Monday whatever the user's language.
namespace TodoActivityCalendar {
/// Empty cells up to the 1st's weekday, then every day of today's month.
std::vector<std::optional<QDate>> VisibleDates(QDate today);
int WeekRows(QDate today);
/// Completions per day; those later than `now` (a clock turned back) are left out.
std::map<QDate, int> CompletionCounts(const std::vector<TodoCompletionEvent>& events, Instant now,
                                      const std::function<QDate(Instant)>& day);
} // namespace TodoActivityCalendar

namespace TodoActivityColors {
double Hue(TodoActivityCompletionColor color);
/// Red, green and blue from 0 to 1.
struct Rgb {
    double R = 0, G = 0, B = 0;
    bool operator==(const Rgb&) const = default;
};
Rgb HsbToRgb(double hue, double saturation, double brightness);
/// Darker for few completions, brighter for many; nothing for none.
std::optional<Rgb> CellColor(TodoActivityCompletionColor color, int count);
/// Each channel to 8 bits, halves to even.
QColor ToColor(const Rgb& rgb, double alpha = 1);
} // namespace TodoActivityColors

namespace TodoActivityLayout {
double CellSize(TodoActivityBlockSize size);
double Gap(TodoActivityBlockSize size);
/// With the 32 DIP of the title above the grid.
double Height(int rows, TodoActivityBlockSize size);
/// The cell edge of `size`, made smaller where `rows` weeks of it would not fit into `room` DIP (the title
/// included), so that the month's last week stays in view; a `room` of 0 or less sets no limit.
double FittedCell(int rows, TodoActivityBlockSize size, double room);
/// The height of `rows` weeks of cells of edge `cell`, with the gaps of `size` and the title.
double Height(int rows, TodoActivityBlockSize size, double cell);
} // namespace TodoActivityLayout

} // namespace VorleQuib
