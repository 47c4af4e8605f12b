#include "VorleQuib.Ui/Shapes/Outlines.h"

#include <algorithm>
#include <array>

namespace VorleQuib::Outlines {
namespace {

/// One continuous corner in units of its radius: a start point and three cubic Béziers; x runs back along the
/// edge the corner starts on, y along the edge it ends on.
constexpr std::array<QPointF, 10> CornerPoints{{
    {1.52866483, 0},
    {1.08849299, 0},
    {0.86840701, 0},
    {0.63149399, 0.074911},
    {0.37282401, 0.16905899},
    {0.16905899, 0.37282401},
    {0.074911, 0.63149399},
    {0, 0.86840701},
    {0, 1.08849299},
    {0, 1.52866483},
}};

} // namespace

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
    const double scale =
        std::min({fit(radius.TopLeft, radius.TopRight, w), fit(radius.BottomLeft, radius.BottomRight, w),
                  fit(radius.TopLeft, radius.BottomLeft, h), fit(radius.TopRight, radius.BottomRight, h)});
    const double tl = std::max(0.0, radius.TopLeft * scale), tr = std::max(0.0, radius.TopRight * scale);
    const double br = std::max(0.0, radius.BottomRight * scale), bl = std::max(0.0, radius.BottomLeft * scale);
    const double x = rect.x(), y = rect.y();

    path.moveTo(x + tl, y);
    path.lineTo(x + w - tr, y);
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
    const double r = std::max(0.0, std::min(radius, std::min(w, h) * 0.5 / ContinuousReach));
    struct Corner {
        QPointF Origin, U, V;
    };
    const std::array<Corner, 4> corners{{
        {{w, 0}, {-1, 0}, {0, 1}},
        {{w, h}, {0, -1}, {-1, 0}},
        {{0, h}, {1, 0}, {0, -1}},
        {{0, 0}, {0, 1}, {1, 0}},
    }};
    const auto point = [&](const Corner& corner, int k) {
        return rect.topLeft() + corner.Origin + corner.U * (CornerPoints[k].x() * r) +
               corner.V * (CornerPoints[k].y() * r);
    };
    path.moveTo(point(corners[0], 0));
    for (std::size_t index = 0; index < corners.size(); ++index) {
        const Corner& corner = corners[index];
        if (index > 0)
            path.lineTo(point(corner, 0));
        path.cubicTo(point(corner, 1), point(corner, 2), point(corner, 3));
        path.cubicTo(point(corner, 4), point(corner, 5), point(corner, 6));
        path.cubicTo(point(corner, 7), point(corner, 8), point(corner, 9));
    }
    path.closeSubpath();
    return path;
}

} // namespace VorleQuib::Outlines
