/*
 * Turns completion times into a month grid of coloured cells: dates laid out by week, completions
 * counted by day, a count mapped to a shade, and the cell edge fitted to the space at hand. The
 * functions keep no state, so today, now and the mapping from instant to day are passed in. The
 * layout functions take a row count such as WeekRows derives from the visible cells.
 */
#include "VorleQuib.Core/Todos/TodoActivity.h"

#include "VorleQuib.Core/Basics/Numbers.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {

std::vector<std::optional<QDate>> TodoActivityCalendar::VisibleDates(QDate today)
{
    const QDate first(today.year(), today.month(), 1);
    // Qt counts Monday as 1 and Sunday as 7, so a month starting on a Wednesday gets 2 empty
    // cells.
    const int lead = first.dayOfWeek() - 1;
    std::vector<std::optional<QDate>> cells(static_cast<std::size_t>(lead));
    for (int day = 0; day < first.daysInMonth(); ++day)
        cells.push_back(first.addDays(day));
    return cells;
}

int TodoActivityCalendar::WeekRows(QDate today)
{
    // Adding 6 rounds a part week up: 2 empty cells and 31 days make 33 cells, and 39 / 7 gives 5
    // rows.
    return std::max(1, (int(VisibleDates(today).size()) + 6) / 7);
}

std::map<QDate, int> TodoActivityCalendar::CompletionCounts(const std::vector<TodoCompletionEvent>& events,
                                                            Instant now,
                                                            const std::function<QDate(Instant)>& day)
{
    std::map<QDate, int> counts;
    for (const TodoCompletionEvent& event : events) {
        if (event.CompletedAt <= now)
            ++counts[day(event.CompletedAt)];
    }
    return counts;
}

double TodoActivityColors::Hue(TodoActivityCompletionColor color)
{
    switch (color) {
    case TodoActivityCompletionColor::Blue: return 0.59;
    case TodoActivityCompletionColor::Purple: return 0.76;
    case TodoActivityCompletionColor::Orange: return 0.08;
    case TodoActivityCompletionColor::Pink: return 0.93;
    case TodoActivityCompletionColor::Green: break;
    }
    return 0.37;
}

TodoActivityColors::Rgb TodoActivityColors::HsbToRgb(double hue, double saturation, double brightness)
{
    // Only the fraction of the hue counts, so it wraps round; 0.59 becomes 3.54, which is sector 3
    // with f at 0.54.
    const double k = (hue - std::floor(hue)) * 6;
    const int i = int(std::floor(k));
    const double f = k - i;
    const double v = brightness, s = saturation;
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
    }
}

std::optional<TodoActivityColors::Rgb> TodoActivityColors::CellColor(TodoActivityCompletionColor color,
                                                                     int count)
{
    if (count <= 0)
        return std::nullopt;
    struct Level {
        double Saturation, Brightness;
    };
    // The tests run in order, so the steps are 1, 2 to 3, 4 to 6, and 7 or more.
    const Level level = count == 1   ? Level{0.48, 0.31}
                        : count <= 3 ? Level{0.51, 0.41}
                        : count <= 6 ? Level{0.49, 0.55}
                                     : Level{0.43, 0.68};
    return HsbToRgb(Hue(color), level.Saturation, level.Brightness);
}

QColor TodoActivityColors::ToColor(const Rgb& rgb, double alpha)
{
    const auto channel = [](double value) { return RoundEvenToInt(std::clamp(value, 0.0, 1.0) * 255); };
    return QColor(channel(rgb.R), channel(rgb.G), channel(rgb.B), channel(alpha));
}

double TodoActivityLayout::CellSize(TodoActivityBlockSize size)
{
    switch (size) {
    case TodoActivityBlockSize::Small: return 14;
    case TodoActivityBlockSize::Large: return 23;
    case TodoActivityBlockSize::Medium: break;
    }
    return 19;
}

double TodoActivityLayout::Gap(TodoActivityBlockSize size)
{
    return size == TodoActivityBlockSize::Small ? 4 : 6;
}

double TodoActivityLayout::Height(int rows, TodoActivityBlockSize size)
{
    return Height(rows, size, CellSize(size));
}

double TodoActivityLayout::Height(int rows, TodoActivityBlockSize size, double cell)
{
    const int r = std::max(rows, 1);
    // Five medium rows take 19 * 5 + 32 + 6 * 4 = 151 DIP.
    return cell * r + 32 + Gap(size) * (r - 1);
}

double TodoActivityLayout::FittedCell(int rows, TodoActivityBlockSize size, double room)
{
    const double cell = CellSize(size);
    // The negated test lets a NaN room, too, set no limit.
    if (!(room > 0) || Height(rows, size) <= room)
        return cell;
    const int r = std::max(rows, 1);
    // Never below a few DIP: a slot too low for any grid still shows one.
    return std::max(6.0, std::floor((room - 32 - Gap(size) * (r - 1)) / r));
}

} // namespace VorleQuib
