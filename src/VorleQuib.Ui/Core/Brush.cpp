/*
 * Answers whether a fill can be seen, turns it into the QBrush for a given box, and makes faded
 * copies of it. Each method tries the kinds of fill in turn, and none of them changes the brush it
 * is called on.
 */
#include "VorleQuib.Ui/Core/Brush.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>

namespace VorleQuib {

bool Brush::IsInvisible() const
{
    if (IsNone())
        return true;
    if (const QColor* color = Color())
        return color->alpha() == 0;
    // With no brush and plain colour ruled out, one of the two gradients must be set; a further
    // kind of fill would need its own case before this line. A gradient without stops counts as
    // invisible.
    const auto& stops = Gradient() ? Gradient()->Stops : Radial()->Stops;
    return std::all_of(stops.begin(), stops.end(),
                       [](const GradientStop& stop) { return stop.Color.alpha() == 0; });
}

QBrush Brush::ToQBrush(const QRectF& box) const
{
    if (const QColor* color = Color())
        return QBrush(*color);
    if (const LinearGradient* gradient = Gradient()) {
        const auto at = [&](QPointF relative) {
            return QPointF(box.x() + relative.x() * box.width(), box.y() + relative.y() * box.height());
        };
        // For a box at (10, 20) sized 200 by 100, a relative end of (0, 1) becomes (10, 120).
        QLinearGradient fill(at(gradient->Start), at(gradient->End));
        for (const GradientStop& stop : gradient->Stops)
            fill.setColorAt(std::clamp(stop.Offset, 0.0, 1.0), stop.Color);
        return QBrush(fill);
    }
    if (const RadialGradient* gradient = Radial()) {
        // Drawn as a circle in a unit box and stretched onto the painted one.
        QRadialGradient fill(QPointF(0.5, 0.5), 0.5);
        for (const GradientStop& stop : gradient->Stops)
            fill.setColorAt(std::clamp(stop.Offset, 0.0, 1.0), stop.Color);
        QBrush brush(fill);
        // Maps the unit box onto the painted one: for a box at (10, 20) sized 200 by 100 the
        // centre lands on (110, 70), with radii of 100 and 50.
        brush.setTransform(QTransform(box.width(), 0, 0, box.height(), box.x(), box.y()));
        return brush;
    }
    return Qt::NoBrush;
}

Brush Brush::WithOpacity(double opacity) const
{
    const auto fade = [opacity](QColor color) {
        color.setAlphaF(float(std::clamp(color.alphaF() * opacity, 0.0, 1.0)));
        return color;
    };
    if (const QColor* color = Color())
        return Brush(fade(*color));
    if (const LinearGradient* gradient = Gradient()) {
        LinearGradient faded = *gradient;
        for (GradientStop& stop : faded.Stops)
            stop.Color = fade(stop.Color);
        return Brush(std::move(faded));
    }
    if (const RadialGradient* gradient = Radial()) {
        RadialGradient faded = *gradient;
        for (GradientStop& stop : faded.Stops)
            stop.Color = fade(stop.Color);
        return Brush(std::move(faded));
    }
    // No brush stays no brush. A colour faded to 0 is still a brush, so IsNone keeps telling the
    // two apart.
    return {};
}

} // namespace VorleQuib
