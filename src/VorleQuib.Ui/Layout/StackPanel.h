#pragma once

#include "VorleQuib.Ui/Layout/Panel.h"

namespace VorleQuib {

/// Children one after the other, top to bottom or left to right, with a gap between them. Each child gets the
/// panel's whole breadth across and as much as it asks for along.
class StackPanelBase : public Panel {
public:
    void SetOrientation(Orientation orientation);
    Orientation GetOrientation() const { return orientation_; }
    void SetSpacing(double spacing);

protected:
    QSizeF MeasureOverride(QSizeF available) override;
    QSizeF ArrangeOverride(QSizeF size) override;

private:
    Orientation orientation_ = Orientation::Vertical;
    double spacing_ = 0;
};

class StackPanel : public PanelOf<StackPanel, StackPanelBase> {
public:
    explicit StackPanel(Orientation orientation = Orientation::Vertical) { SetOrientation(orientation); }
    StackPanel& Spacing(double spacing)
    {
        SetSpacing(spacing);
        return *this;
    }
};

/// Children placed where each says (At), at the size it asks for; the canvas itself asks for nothing.
class CanvasBase : public Panel {
protected:
    QSizeF MeasureOverride(QSizeF available) override;
    QSizeF ArrangeOverride(QSizeF size) override;
};

class Canvas : public PanelOf<Canvas, CanvasBase> {};

/// A canvas's layout for an element that places its children as a canvas does without being one: every child is
/// measured without limits and arranged where it says (At) at the size it asks for.
namespace CanvasLayout {
/// Measures the children; the element asks for its own width and height, 0 where it has none.
QSizeF MeasureAtOwnSize(const Element& element);
QSizeF Arrange(const Element& element, QSizeF size);
} // namespace CanvasLayout

} // namespace VorleQuib
