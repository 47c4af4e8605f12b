#include "VorleQuib.Ui/Layout/ViewBox.h"

#include <cmath>

namespace VorleQuib {

/// Holds the child at its natural size and carries the scale, so that the child's own transform stays the
/// caller's.
class ViewBoxBase::Scaler : public Element {
public:
    Scaler() { SetCenterPoint(QPointF(0, 0)); }
    void Hold(Element* child)
    {
        TakeAllChildren();
        if (child)
            InsertChild(*child);
    }
};

ViewBoxBase::ViewBoxBase() : scaler_(new Scaler)
{
    InsertChild(*scaler_);
}

void ViewBoxBase::SetChild(Element* child)
{
    if (child != Child())
        scaler_->Hold(child);
}

Element* ViewBoxBase::Child() const
{
    const auto children = scaler_->Children();
    return children.empty() ? nullptr : children.front();
}

double ViewBoxBase::ScaleFor(QSizeF natural, QSizeF room) const
{
    const double x =
        natural.width() > 0 && std::isfinite(room.width()) ? room.width() / natural.width() : Infinite;
    const double y =
        natural.height() > 0 && std::isfinite(room.height()) ? room.height() / natural.height() : Infinite;
    const double scale = std::min({x, y, shrinkOnly_ ? 1.0 : Infinite});
    return std::isfinite(scale) ? scale : 1;
}

void ViewBoxBase::SetShrinkOnly(bool shrinkOnly)
{
    if (shrinkOnly == shrinkOnly_)
        return;
    shrinkOnly_ = shrinkOnly;
    InvalidateMeasure();
}

QSizeF ViewBoxBase::MeasureOverride(QSizeF available)
{
    scaler_->Measure(QSizeF(Infinite, Infinite));
    const QSizeF natural = scaler_->DesiredSize();
    return natural * ScaleFor(natural, available);
}

QSizeF ViewBoxBase::ArrangeOverride(QSizeF size)
{
    const QSizeF natural = scaler_->DesiredSize();
    scale_ = ScaleFor(natural, size);
    scaler_->SetScale(scale_, scale_);
    const QSizeF shown = natural * scale_;
    scaler_->Arrange(
        QRectF(QPointF((size.width() - shown.width()) / 2, (size.height() - shown.height()) / 2), natural));
    return size;
}

} // namespace VorleQuib
