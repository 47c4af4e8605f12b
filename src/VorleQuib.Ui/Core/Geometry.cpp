/*
 * Shrinks and grows boxes by a Thickness, never letting a width or height fall below zero.
 */
#include "VorleQuib.Ui/Core/Geometry.h"

#include <algorithm>

namespace VorleQuib {

QRectF Deflate(const QRectF& rect, const Thickness& thickness)
{
    // The corner moves by the full left and top even when the size is cut off: 10 wide at x 0 less
    // 8 on either side gives x 8, width 0.
    return QRectF(rect.x() + thickness.Left, rect.y() + thickness.Top,
                  std::max(0.0, rect.width() - thickness.Horizontal()),
                  std::max(0.0, rect.height() - thickness.Vertical()));
}

QSizeF Deflate(const QSizeF& size, const Thickness& thickness)
{
    return {std::max(0.0, size.width() - thickness.Horizontal()),
            std::max(0.0, size.height() - thickness.Vertical())};
}

QSizeF Inflate(const QSizeF& size, const Thickness& thickness)
{
    return {std::max(0.0, size.width() + thickness.Horizontal()),
            std::max(0.0, size.height() + thickness.Vertical())};
}

} // namespace VorleQuib
