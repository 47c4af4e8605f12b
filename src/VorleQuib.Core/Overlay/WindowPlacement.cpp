#include "VorleQuib.Core/Overlay/WindowPlacement.h"

#include "VorleQuib.Core/Basics/Numbers.h"

#include <algorithm>

namespace VorleQuib {

QRect WindowPlacement::Centered(const QRect& area, QSize wanted)
{
    // In 64 bits, so that no size of an area or a window can overflow on the way.
    const qint64 width = std::min<qint64>(wanted.width(), std::max(0, area.width()));
    const qint64 height = std::min<qint64>(wanted.height(), std::max(0, area.height()));
    const qint64 x = area.left() + (area.width() - width) / 2;
    const qint64 y = area.top() + (area.height() - height) / 2;
    return {Saturate(double(x)), Saturate(double(y)), int(width), int(height)};
}

} // namespace VorleQuib
