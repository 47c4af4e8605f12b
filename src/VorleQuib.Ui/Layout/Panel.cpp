/*
 * Looks up children by position, and paints and hit-tests a panel's background. Both of the latter
 * choose between plain rectangle and rounded path by the same radius, so a change to one must be
 * matched in the other.
 */
#include "VorleQuib.Ui/Layout/Panel.h"

#include "VorleQuib.Ui/Shapes/Outlines.h"

#include <QPainter>

namespace VorleQuib {

int Panel::IndexOf(const Element& child) const
{
    const auto children = Children();
    const auto found = std::find(children.begin(), children.end(), &child);
    // An element that is not a child gives -1, which Insert would take as the end.
    return found == children.end() ? -1 : int(found - children.begin());
}

Element* Panel::ChildAt(int index) const
{
    const auto children = Children();
    return index >= 0 && index < int(children.size()) ? children[index] : nullptr;
}

void Panel::SetBackground(Brush brush)
{
    if (background_ == brush)
        return;
    background_ = std::move(brush);
    update();
}

void Panel::SetCornerRadius(CornerRadius radius)
{
    if (radius_ == radius)
        return;
    radius_ = radius;
    update();
}

void Panel::Render(QPainter& painter, const QRectF& box)
{
    if (background_.IsInvisible())
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(background_.ToQBrush(box));
    if (radius_.IsZero())
        painter.drawRect(box);
    else
        painter.drawPath(Outlines::RoundedRect(box, radius_));
}

bool Panel::HitsSelf(QPointF point) const
{
    // The rectangle test comes first, so the rounded path is built only for points already inside
    // the bounds.
    if (!HitsBackground() || !Bounds().contains(point))
        return false;
    return radius_.IsZero() || Outlines::RoundedRect(Bounds(), radius_).contains(point);
}

} // namespace VorleQuib
