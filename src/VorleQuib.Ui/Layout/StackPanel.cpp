#include "VorleQuib.Ui/Layout/StackPanel.h"

#include <cmath>

namespace VorleQuib {

void StackPanelBase::SetOrientation(Orientation orientation)
{
    if (std::exchange(orientation_, orientation) != orientation)
        InvalidateMeasure();
}

void StackPanelBase::SetSpacing(double spacing)
{
    if (std::exchange(spacing_, spacing) != spacing)
        InvalidateMeasure();
}

QSizeF StackPanelBase::MeasureOverride(QSizeF available)
{
    const bool horizontal = orientation_ == Orientation::Horizontal;
    const QSizeF room = horizontal ? QSizeF(Infinite, available.height()) : QSizeF(available.width(), Infinite);
    double along = 0, across = 0;
    int shown = 0;
    for (Element* child : Children()) {
        child->Measure(room);
        if (child->IsCollapsed())
            continue;
        ++shown;
        const QSizeF size = child->DesiredSize();
        along += horizontal ? size.width() : size.height();
        across = std::max(across, horizontal ? size.height() : size.width());
    }
    along += spacing_ * std::max(0, shown - 1);
    return horizontal ? QSizeF(along, across) : QSizeF(across, along);
}

QSizeF StackPanelBase::ArrangeOverride(QSizeF size)
{
    const bool horizontal = orientation_ == Orientation::Horizontal;
    double offset = 0;
    bool first = true;
    for (Element* child : Children()) {
        if (child->IsCollapsed()) {
            child->Arrange({});
            continue;
        }
        if (!first)
            offset += spacing_;
        first = false;
        const QSizeF desired = child->DesiredSize();
        if (horizontal) {
            child->Arrange(QRectF(offset, 0, desired.width(), size.height()));
            offset += desired.width();
        } else {
            child->Arrange(QRectF(0, offset, size.width(), desired.height()));
            offset += desired.height();
        }
    }
    return size;
}

QSizeF CanvasBase::MeasureOverride(QSizeF)
{
    CanvasLayout::MeasureAtOwnSize(*this);
    return {};
}

QSizeF CanvasBase::ArrangeOverride(QSizeF size)
{
    return CanvasLayout::Arrange(*this, size);
}

QSizeF CanvasLayout::MeasureAtOwnSize(const Element& element)
{
    for (Element* child : element.Children())
        child->Measure(QSizeF(Infinite, Infinite));
    return {std::isnan(element.Width()) ? 0 : element.Width(),
            std::isnan(element.Height()) ? 0 : element.Height()};
}

QSizeF CanvasLayout::Arrange(const Element& element, QSizeF size)
{
    for (Element* child : element.Children())
        child->Arrange(QRectF(child->CanvasPosition(), child->DesiredSize()));
    return size;
}

} // namespace VorleQuib
