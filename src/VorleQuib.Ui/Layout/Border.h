#pragma once

#include "VorleQuib.Ui/Core/Fluent.h"

#include <QPen>

namespace VorleQuib {

/// How an outline is stroked.
struct StrokeStyle {
    /// Lengths of dashes and gaps in multiples of the stroke width; empty draws a solid line.
    std::vector<double> Dashes;
    double DashOffset = 0;
    Qt::PenCapStyle Cap = Qt::FlatCap;
    Qt::PenJoinStyle Join = Qt::MiterJoin;
    bool operator==(const StrokeStyle&) const = default;
};

/// One child inside padding, over a background with a border and rounded corners. Border widths may differ per
/// side; a width below one device pixel is drawn as a hairline of one pixel.
class BorderBase : public Element {
public:
    /// Puts a new child in place of the old one, which is deleted on a later turn unless pinned.
    template <class T, class... Arguments>
    T& Set(Arguments&&... arguments)
    {
        T* child = new T(std::forward<Arguments>(arguments)...);
        SetChild(child);
        return *child;
    }
    template <class T>
    T& Set(const Pinned<T>& child)
    {
        SetChild(child.Get());
        return *child;
    }
    void SetChild(Element* child);
    Element* Child() const { return Children().empty() ? nullptr : Children().front(); }

    void SetBackground(Brush brush);
    const Brush& Background() const { return background_; }
    void SetBorderBrush(Brush brush);
    const Brush& BorderBrush() const { return borderBrush_; }
    void SetBorderThickness(Thickness thickness);
    void SetBorderStyle(StrokeStyle style);
    void SetCornerRadius(CornerRadius radius);
    const CornerRadius& Radius() const { return radius_; }
    void SetPadding(Thickness padding);
    Thickness Padding() const { return padding_; }

    /// The outline of the background, in the border's own coordinates.
    QPainterPath Outline() const;

protected:
    QSizeF MeasureOverride(QSizeF available) override;
    QSizeF ArrangeOverride(QSizeF size) override;
    void Render(QPainter& painter, const QRectF& box) override;
    bool HitsBackground() const override { return !background_.IsNone() || !borderBrush_.IsNone(); }
    bool HitsSelf(QPointF point) const override;

private:
    Brush background_;
    Brush borderBrush_;
    Thickness borderThickness_;
    StrokeStyle borderStyle_;
    CornerRadius radius_;
    Thickness padding_;
};

template <class Self, class Base = BorderBase>
class BorderOf : public ElementOf<Self, Base> {
public:
    using Base::Background;
    using Base::BorderBrush;
    Self& Background(Brush brush)
    {
        return Do([&] { this->SetBackground(std::move(brush)); });
    }
    Self& BorderBrush(Brush brush)
    {
        return Do([&] { this->SetBorderBrush(std::move(brush)); });
    }
    Self& BorderThickness(Thickness thickness)
    {
        return Do([&] { this->SetBorderThickness(thickness); });
    }
    /// Brush and thickness at once.
    Self& Outline(Brush brush, Thickness thickness)
    {
        return Do([&] { this->SetBorderBrush(std::move(brush)), this->SetBorderThickness(thickness); });
    }
    Self& Dashed(std::vector<double> dashes)
    {
        return Do([&] { this->SetBorderStyle({.Dashes = std::move(dashes)}); });
    }
    Self& CornerRadius(VorleQuib::CornerRadius radius)
    {
        return Do([&] { this->SetCornerRadius(radius); });
    }
    Self& Padding(Thickness padding)
    {
        return Do([&] { this->SetPadding(padding); });
    }

private:
    template <class Change>
    Self& Do(Change change)
    {
        change();
        return this->self();
    }
};

class Border : public BorderOf<Border> {};

} // namespace VorleQuib
