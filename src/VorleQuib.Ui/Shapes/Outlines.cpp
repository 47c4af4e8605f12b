/*
 * Builds closed painter paths for rectangles with rounded corners. RoundedRect joins circular arcs
 * with a separate radius per corner, while ContinuousRect uses one radius and has
 * AddContinuousCorner draw each corner as three cubic curves. Both go clockwise and shrink radii
 * that do not fit the rectangle.
 */
#include "VorleQuib.Ui/Shapes/Outlines.h"

#include <algorithm>
#include <array>

namespace VorleQuib::Outlines {
void AddContinuousCorner(QPainterPath& path, QPointF vertex, QPointF incoming, QPointF outgoing, double radius,
                         bool beginsFigure)
{
    // Control points are stored in units of the radius, U along `incoming` and V along `outgoing`,
    // both pointing away from the vertex. With vertex (100, 0), incoming (-1, 0), outgoing (0, 1)
    // and radius 10, a point with U 1 and V 0.5 lands on (90, 5).
    const auto point = [&](std::size_t index) {
        const ContinuousCorner::ControlPoint& p = ContinuousCorner::Points[index];
        return vertex + incoming * (p.U * radius) + outgoing * (p.V * radius);
    };
    // For later corners, the line to the first point draws the straight edge from the previous
    // corner.
    if (beginsFigure)
        path.moveTo(point(0));
    else
        path.lineTo(point(0));
    path.cubicTo(point(1), point(2), point(3));
    path.cubicTo(point(4), point(5), point(6));
    path.cubicTo(point(7), point(8), point(9));
}

QPainterPath RoundedRect(const QRectF& rect, const CornerRadius& radius)
{
    QPainterPath path;
    if (rect.isEmpty())
        return path;
    if (radius.IsZero()) {
        path.addRect(rect);
        return path;
    }
    const double w = rect.width(), h = rect.height();
    // Each pair of neighbouring corners shares its edge in proportion when they would overlap.
    const auto fit = [](double a, double b, double edge) {
        const double sum = a + b;
        return sum > edge && sum > 0 ? edge / sum : 1.0;
    };
    // All corners share the smallest factor, which keeps their proportions. On an edge of 100,
    // radii 80 and 40 add up to 120, so the factor is 100 / 120 and they become about 66.7 and
    // 33.3.
    const double scale =
        std::min({fit(radius.TopLeft, radius.TopRight, w), fit(radius.BottomLeft, radius.BottomRight, w),
                  fit(radius.TopLeft, radius.BottomLeft, h), fit(radius.TopRight, radius.BottomRight, h)});
    const double tl = std::max(0.0, radius.TopLeft * scale), tr = std::max(0.0, radius.TopRight * scale);
    const double br = std::max(0.0, radius.BottomRight * scale), bl = std::max(0.0, radius.BottomLeft * scale);
    const double x = rect.x(), y = rect.y();

    path.moveTo(x + tl, y);
    path.lineTo(x + w - tr, y);
    // Qt measures angles counter-clockwise from three o'clock, so starting at 90 and sweeping -90
    // runs clockwise from the top of the circle to its right. With a zero radius, the line before
    // has already reached the vertex.
    if (tr > 0)
        path.arcTo(QRectF(x + w - 2 * tr, y, 2 * tr, 2 * tr), 90, -90);
    path.lineTo(x + w, y + h - br);
    if (br > 0)
        path.arcTo(QRectF(x + w - 2 * br, y + h - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(x + bl, y + h);
    if (bl > 0)
        path.arcTo(QRectF(x, y + h - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(x, y + tl);
    if (tl > 0)
        path.arcTo(QRectF(x, y, 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

QPainterPath ContinuousRect(const QRectF& rect, double radius)
{
    QPainterPath path;
    if (rect.isEmpty())
        return path;
    const double w = rect.width(), h = rect.height();
    // The cap keeps r * ContinuousReach within half the shorter side, so 20 for a 100 by 40
    // rectangle. A negative radius becomes 0, which collapses each corner onto its vertex and
    // leaves a plain rectangle.
    const double r = std::max(0.0, std::min(radius, std::min(w, h) * 0.5 / ContinuousReach));
    struct Corner {
        QPointF Vertex, Incoming, Outgoing;
    };
    // The corners must stay in clockwise order, each one's `incoming` pointing back along the edge
    // the path arrives on; otherwise the connecting lines would cross the shape.
    const std::array<Corner, 4> corners{{
        {rect.topRight(), {-1, 0}, {0, 1}},
        {rect.bottomRight(), {0, -1}, {-1, 0}},
        {rect.bottomLeft(), {1, 0}, {0, -1}},
        {rect.topLeft(), {0, 1}, {1, 0}},
    }};
    for (std::size_t index = 0; index < corners.size(); ++index) {
        const auto& [vertex, incoming, outgoing] = corners[index];
        AddContinuousCorner(path, vertex, incoming, outgoing, r, index == 0);
    }
    // Closing the figure draws the top edge, back to where the first corner began.
    path.closeSubpath();
    return path;
}

} // namespace VorleQuib::Outlines
