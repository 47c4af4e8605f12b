/*
 * Brings widget settings into range and works out where a dragged row lands. Displacement asks
 * Target for the landing row, so the shifted rows and the drop position agree.
 */
#include "VorleQuib.Core/Todos/TodoListWidgetSettings.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {

TodoListWidgetSettings TodoListWidgetSettings::Clamped() const
{
    TodoListWidgetSettings clamped = *this;
    clamped.Size.Width.Value = std::clamp(Size.Width.Value, 3, 16);
    clamped.Size.Height.Value = std::max(Size.Height.Value, 1);
    clamped.AutoArchiveCompletedAfterDays = std::max(AutoArchiveCompletedAfterDays, 0);
    return clamped;
}

double TodoWidgetLayout::TrailingInset(bool activityShown, bool lastInRow)
{
    if (activityShown)
        return 12;
    return lastInRow ? 8 : 0;
}

std::optional<int> TodoDragState::Target(int count, double rowHeight) const
{
    if (!Active || count <= 0 || rowHeight <= 0)
        return std::nullopt;
    // std::round takes halves away from zero.
    const double landing = std::round(Offset / rowHeight + Index);
    // Index 2 dragged by 50 over rows of 40 gives 3.25 and lands on 3; beyond either end it stops
    // at the first or last row.
    return int(std::clamp(landing, 0.0, double(count - 1)));
}

double TodoDragState::Displacement(int index, int count, double rowHeight) const
{
    const std::optional<int> target = Target(count, rowHeight);
    if (!target)
        return 0;
    if (index == Index)
        return Offset;
    // Dragging row 1 to 3 moves rows 2 and 3 up by one row.
    if (Index < *target && index > Index && index <= *target)
        return -rowHeight;
    if (*target < Index && index >= *target && index < Index)
        return rowHeight;
    return 0;
}

} // namespace VorleQuib
