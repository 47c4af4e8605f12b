/*
 * Draws and hit-tests filled and stroked outlines. Each kind of shape supplies Geometry, which
 * builds the outline for a given size; painting and hit testing both start from it, so they follow
 * the same curve. Setters store a value and then ask for a repaint, a new measure or a geometry
 * change, depending on what the value affects.
 */
#include "VorleQuib.Ui/Shapes/Shape.h"

#include "VorleQuib.Ui/Shapes/Outlines.h"
#include "VorleQuib.Ui/Shapes/PathMarkup.h"

#include <QPainter>
#include <QPainterPathStroker>

namespace VorleQuib {

void ShapeBase::Reshape()
{
    prepareGeometryChange();
    update();
}

void ShapeBase::SetFill(Brush brush)
{
    if (fill_ == brush)
        return;
    fill_ = std::move(brush);
    update();
}

void ShapeBase::SetStroke(Brush brush)
{
    if (stroke_ == brush)
        return;
    stroke_ = std::move(brush);
    update();
}

// The thickness is also the overhang around the box, so a change affects the item's bounds as well
// as its pixels.
void ShapeBase::SetStrokeThickness(double thickness)
{
    if (std::exchange(strokeThickness_, thickness) != thickness)
        Reshape();
}

void ShapeBase::SetStrokeStyle(StrokeStyle style)
{
    strokeStyle_ = std::move(style);
    update();
}

void ShapeBase::SetStretch(Stretch stretch)
{
    if (std::exchange(stretch_, stretch) != stretch)
        InvalidateMeasure();
}

QSizeF ShapeBase::MeasureOverride(QSizeF)
{
    return NaturalSize();
}

QPainterPath ShapeBase::DrawnOutline() const
{
    return Geometry(ActualSize());
}

void ShapeBase::Render(QPainter& painter, const QRectF& box)
{
    const QPainterPath outline = Geometry(box.size());
    if (outline.isEmpty())
        return;
    const QRectF bounds = outline.boundingRect();
    // Brushes are laid out over the outline's bounds, not the box.
    painter.setBrush(fill_.IsInvisible() ? QBrush(Qt::NoBrush) : fill_.ToQBrush(bounds));
    if (stroke_.IsInvisible() || strokeThickness_ <= 0) {
        painter.setPen(Qt::NoPen);
    } else {
        QPen pen(stroke_.ToQBrush(bounds), strokeThickness_, Qt::SolidLine, strokeStyle_.Cap,
                 strokeStyle_.Join);
        // Qt counts dash lengths in pen widths: dashes of 4 and 2 at a thickness of 2 are 8 long
        // and 4 apart.
        if (!strokeStyle_.Dashes.empty()) {
            pen.setDashPattern(QList<qreal>(strokeStyle_.Dashes.begin(), strokeStyle_.Dashes.end()));
            pen.setDashOffset(strokeStyle_.DashOffset);
        }
        painter.setPen(pen);
    }
    painter.drawPath(outline);
}

// Asks IsNone where Render asks IsInvisible, so a brush that is invisible without being none still
// takes hits. The stroke is tested as a solid band, so the gaps between dashes count too.
bool ShapeBase::HitsSelf(QPointF point) const
{
    const QPainterPath outline = DrawnOutline();
    if (!fill_.IsNone() && outline.contains(point))
        return true;
    if (stroke_.IsNone() || strokeThickness_ <= 0)
        return false;
    QPainterPathStroker stroker;
    stroker.setWidth(strokeThickness_);
    return stroker.createStroke(outline).contains(point);
}

void RectangleBase::SetRadius(CornerRadius radius)
{
    radius_ = radius;
    update();
}

QPainterPath RectangleBase::Geometry(QSizeF size) const
{
    // The stroke lies inside the box.
    const double inset = stroke_.IsNone() ? 0 : strokeThickness_ / 2;
    return Outlines::RoundedRect(QRectF(QPointF(), size).adjusted(inset, inset, -inset, -inset), radius_);
}

QPainterPath EllipseBase::Geometry(QSizeF size) const
{
    const double inset = stroke_.IsNone() ? 0 : strokeThickness_ / 2;
    QPainterPath path;
    path.addEllipse(QRectF(QPointF(), size).adjusted(inset, inset, -inset, -inset));
    return path;
}

void PathBase::SetData(QPainterPath path)
{
    data_ = std::move(path);
    InvalidateMeasure();
    Reshape();
}

bool PathBase::SetMarkup(QStringView markup)
{
    std::optional<QPainterPath> path = PathMarkup::Parse(markup);
    if (!path)
        return false;
    SetData(std::move(*path));
    return true;
}

// Measured from the origin, because an unstretched path keeps its offset: one that spans 5 to 20
// across asks for 20. Parts at negative coordinates add nothing.
QSizeF PathBase::NaturalSize() const
{
    const QRectF bounds = data_.boundingRect();
    return {std::max(0.0, bounds.right()), std::max(0.0, bounds.bottom())};
}

QPainterPath PathBase::Geometry(QSizeF size) const
{
    if (stretch_ == Stretch::None || data_.isEmpty())
        return data_;
    const QRectF bounds = data_.boundingRect();
    // A straight horizontal or vertical line has no extent one way, and the scale would divide by
    // zero.
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return data_;
    double sx = size.width() / bounds.width(), sy = size.height() / bounds.height();
    if (stretch_ == Stretch::Uniform)
        sx = sy = std::min(sx, sy);
    else if (stretch_ == Stretch::UniformToFill)
        sx = sy = std::max(sx, sy);
    // Qt applies the later call first: points move to the origin and are then scaled. Bounds of 10
    // by 20 in a 40 by 40 box give factors of 4 and 2; Uniform takes 2, UniformToFill 4.
    QTransform transform;
    transform.scale(sx, sy);
    transform.translate(-bounds.x(), -bounds.y());
    return transform.map(data_);
}

} // namespace VorleQuib
