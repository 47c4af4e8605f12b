/*
 * Holds focus minutes and text to a to-do's limits.
 */
#include "VorleQuib.Core/Todos/TodoItem.h"

#include <algorithm>

namespace VorleQuib {

int TodoItem::ClampFocus(int minutes)
{
    return std::clamp(minutes, MinFocusMinutes, MaxFocusMinutes);
}

QString TodoItem::Truncate(const QString& text, int max)
{
    if (text.size() <= max)
        return text;
    // A cut at 5 with a high surrogate at index 4 keeps 4 units.
    const int keep = max > 0 && text.at(max - 1).isHighSurrogate() ? max - 1 : max;
    return text.left(std::max(0, keep));
}

} // namespace VorleQuib
