/*
 * Lays out one child inside border and padding, and paints a filled outline with a stroke or ring
 * over it. Measuring adds the same inset that arranging takes away, the sum of border and padding
 * on each side, so the two must change together. Setters that alter this inset ask for a new
 * measure, while those for brushes, radius and stroke style only repaint. Painting and hit testing
 * round by the same radius, so the cut-off corners do not take the pointer.
 */
#include "VorleQuib.Ui/Layout/Border.h"

#include "VorleQuib.Ui/Shapes/Outlines.h"

#include <QPainter>

namespace VorleQuib {

void BorderBase::SetChild(Element* child)
{
    Element* old = Child();
    if (old == child)
        return;
    // Child() reads only the front of the list, so the old child leaves before the new one goes
    // in; null just empties the border.
    if (old)
        TakeChild(*old);
    if (child)
        InsertChild(*child);
}

void BorderBase::SetBackground(Brush brush)
{
    if (background_ == brush)
        return;
    background_ = std::move(brush);
    update();
}

void BorderBase::SetBorderBrush(Brush brush)
{
    if (borderBrush_ == brush)
        return;
    borderBrush_ = std::move(brush);
    update();
}

void BorderBase::SetBorderThickness(Thickness thickness)
{
    if (std::exchange(borderThickness_, thickness) != thickness)
        InvalidateMeasure();
}

void BorderBase::SetBorderStyle(StrokeStyle style)
{
    borderStyle_ = std::move(style);
    update();
}

void BorderBase::SetCornerRadius(CornerRadius radius)
{
    if (std::exchange(radius_, radius) != radius)
        update();
}

void BorderBase::SetPadding(Thickness padding)
{
    if (std::exchange(padding_, padding) != padding)
        InvalidateMeasure();
}

QPainterPath BorderBase::Outline() const
{
    return Outlines::RoundedRect(Bounds(), radius_);
}

QSizeF BorderBase::MeasureOverride(QSizeF available)
{
    const Thickness inset(borderThickness_.Left + padding_.Left, borderThickness_.Top + padding_.Top,
                          borderThickness_.Right + padding_.Right, borderThickness_.Bottom + padding_.Bottom);
    QSizeF content;
    if (Element* child = Child()) {
        child->Measure(Deflate(available, inset));
        content = child->DesiredSize();
    }
    return Inflate(content, inset);
}

QSizeF BorderBase::ArrangeOverride(QSizeF size)
{
    const Thickness inset(borderThickness_.Left + padding_.Left, borderThickness_.Top + padding_.Top,
                          borderThickness_.Right + padding_.Right, borderThickness_.Bottom + padding_.Bottom);
    if (Element* child = Child())
        child->Arrange(Deflate(QRectF(QPointF(), size), inset));
    return size;
}

void BorderBase::Render(QPainter& painter, const QRectF& box)
{
    if (box.isEmpty())
        return;
    const QPainterPath outline = Outlines::RoundedRect(box, radius_);
    if (!background_.IsInvisible()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(background_.ToQBrush(box));
        painter.drawPath(outline);
    }
    // The fill covers the whole outline, so a translucent border shows the background through it.
    if (borderBrush_.IsInvisible() || borderThickness_.IsZero())
        return;

    const bool even = borderThickness_.Left == borderThickness_.Top &&
                      borderThickness_.Left == borderThickness_.Right &&
                      borderThickness_.Left == borderThickness_.Bottom;
    if (even) {
        // The stroke lies inside the box, centred on an outline inset by half its width. A width below one
        // device pixel stays one device pixel wide, at the opacity the width asks for.
        const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        double width = borderThickness_.Left;
        Brush brush = borderBrush_;
        // At scale 2 a width of 0.25 covers half a device pixel: the brush gets opacity 0.5 and
        // the width becomes 0.5, one whole device pixel.
        if (width * scale < 1) {
            brush = brush.WithOpacity(width * scale);
            width = 1 / scale;
        }
        const double half = width / 2;
        const CornerRadius inner(std::max(0.0, radius_.TopLeft - half), std::max(0.0, radius_.TopRight - half),
                                 std::max(0.0, radius_.BottomRight - half),
                                 std::max(0.0, radius_.BottomLeft - half));
        QPen pen(brush.ToQBrush(box), width, borderStyle_.Dashes.empty() ? Qt::SolidLine : Qt::CustomDashLine,
                 borderStyle_.Cap, borderStyle_.Join);
        if (!borderStyle_.Dashes.empty()) {
            // A pen counts dashes in its own width, so on a hairline they follow the widened
            // width.
            pen.setDashPattern(QList<qreal>(borderStyle_.Dashes.begin(), borderStyle_.Dashes.end()));
            pen.setDashOffset(borderStyle_.DashOffset);
        }
        painter.setPen(pen);
        // The background's brush may still be set, and drawPath would fill the inside with it.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(Outlines::RoundedRect(box.adjusted(half, half, -half, -half), inner));
        return;
    }
    // Uneven sides: the ring between the outline and the inner outline.
    const QRectF innerBox = Deflate(box, borderThickness_);
    // Each corner loses the wider of its two sides: radius 10 between left 6 and top 2 leaves 4,
    // and a side as wide as the radius leaves a square corner.
    const CornerRadius inner(
        std::max(0.0, radius_.TopLeft - std::max(borderThickness_.Left, borderThickness_.Top)),
        std::max(0.0, radius_.TopRight - std::max(borderThickness_.Right, borderThickness_.Top)),
        std::max(0.0, radius_.BottomRight - std::max(borderThickness_.Right, borderThickness_.Bottom)),
        std::max(0.0, radius_.BottomLeft - std::max(borderThickness_.Left, borderThickness_.Bottom)));
    QPainterPath ring = outline.subtracted(Outlines::RoundedRect(innerBox, inner));
    painter.setPen(Qt::NoPen);
    painter.setBrush(borderBrush_.ToQBrush(box));
    painter.drawPath(ring);
}

bool BorderBase::HitsSelf(QPointF point) const
{
    return HitsBackground() && Outline().contains(point);
}

} // namespace VorleQuib
