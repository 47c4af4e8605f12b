#include "VorleQuib.App/Overlay/Window/TouchLayer.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace VorleQuib {

TouchLayer::TouchLayer()
{
    SetHitTestVisible(false);
}

void TouchLayer::SetAreas(std::vector<QRectF> areas)
{
    std::erase_if(areas, [](const QRectF& area) { return area.isEmpty(); });
    if (areas == areas_)
        return;
    // Only what was painted before and what is painted now changes.
    for (const QRectF& area : areas_)
        update(area);
    areas_ = std::move(areas);
    for (const QRectF& area : areas_)
        update(area);
}

void TouchLayer::Render(QPainter& painter, const QRectF&)
{
    // One fill of the union, so that overlapping areas carry the same trace of colour.
    QPainterPath union_;
    union_.setFillRule(Qt::WindingFill);
    for (const QRectF& area : areas_)
        union_.addRect(area);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(union_, QColor(0, 0, 0, 1));
}

} // namespace VorleQuib
