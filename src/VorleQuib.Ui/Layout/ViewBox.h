#pragma once

#include "VorleQuib.Ui/Core/Fluent.h"
#include "VorleQuib.Ui/Layout/SingleChild.h"

namespace VorleQuib {

/// Scales its one child uniformly, up or down, so that the child's natural size fits the room and is centred in
/// it. The scale is a drawing transform: the child lays itself out at its natural size.
class ViewBoxBase : public Element, public SingleChild<ViewBoxBase> {
public:
    ViewBoxBase();

    /// Puts a new child in place of the old one, which is deleted on a later turn unless pinned.
    void SetChild(Element* child);
    Element* Child() const;

    /// The scale of the last layout.
    double ChildScale() const { return scale_; }

    /// Whether the child is only ever made smaller: given more room, it keeps its natural size.
    void SetShrinkOnly(bool shrinkOnly);

protected:
    QSizeF MeasureOverride(QSizeF available) override;
    QSizeF ArrangeOverride(QSizeF size) override;

private:
    class Scaler;

    double ScaleFor(QSizeF natural, QSizeF room) const;

    Scaler* scaler_;
    double scale_ = 1;
    bool shrinkOnly_ = false;
};

class ViewBox : public ElementOf<ViewBox, ViewBoxBase> {
public:
    ViewBox& ShrinkOnly(bool shrinkOnly = true)
    {
        SetShrinkOnly(shrinkOnly);
        return *this;
    }
};

} // namespace VorleQuib
