/*
 * Fills a box with one brush, drawing a plain rectangle when the radius is zero and building a
 * rounded path only when it is not.
 */
#include "VorleQuib.Ui/Layout/Background.h"

#include "VorleQuib.Ui/Shapes/Outlines.h"

#include <QPainter>

namespace VorleQuib {

void PaintBackground(QPainter& painter, const QRectF& box, const Brush& brush, const CornerRadius& radius)
{
    if (brush.IsInvisible())
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush.ToQBrush(box));
    if (radius.IsZero())
        painter.drawRect(box);
    else
        painter.drawPath(Outlines::RoundedRect(box, radius));
}

} // namespace VorleQuib
