#pragma once

#include "VorleQuib.Ui/Layout/Border.h"

namespace VorleQuib {

/// How a shape's outline fits the room it is given.
enum class Stretch { None, Fill, Uniform, UniformToFill };

/// A filled and stroked outline. Rectangles and ellipses fill their box; a path keeps its own coordinates
/// unless it is told to stretch.
class ShapeBase : public Element {
public:
    void SetFill(Brush brush);
    const Brush& Fill() const { return fill_; }
    void SetStroke(Brush brush);
    void SetStrokeThickness(double thickness);
    double StrokeThickness() const { return strokeThickness_; }
    void SetStrokeStyle(StrokeStyle style);
    void SetStretch(Stretch stretch);

    /// The outline as drawn, in the shape's own coordinates.
    QPainterPath DrawnOutline() const;

protected:
    /// The outline for a box of `size`.
    virtual QPainterPath Geometry(QSizeF size) const = 0;
    /// The natural size of the outline, for shapes that have one.
    virtual QSizeF NaturalSize() const { return {}; }

    QSizeF MeasureOverride(QSizeF available) override;
    void Render(QPainter& painter, const QRectF& box) override;
    bool HitsSelf(QPointF point) const override;
    Thickness Overhang() const override { return Thickness(strokeThickness_); }
    void Reshape();

    Brush fill_;
    Brush stroke_;
    double strokeThickness_ = 1;
    StrokeStyle strokeStyle_;
    Stretch stretch_ = Stretch::Fill;
};

template <class Self, class Base>
class ShapeOf : public ElementOf<Self, Base> {
public:
    // The getter of the same name stays visible beside the chained setter.
    using Base::Fill;
    Self& Fill(Brush brush)
    {
        return Do([&] { this->SetFill(std::move(brush)); });
    }
    Self& Stroke(Brush brush, double thickness = 1)
    {
        return Do([&] { this->SetStroke(std::move(brush)), this->SetStrokeThickness(thickness); });
    }
    Self& StrokeStyle(VorleQuib::StrokeStyle style)
    {
        return Do([&] { this->SetStrokeStyle(std::move(style)); });
    }
    Self& RoundCaps()
    {
        return Do([&] { this->SetStrokeStyle({.Cap = Qt::RoundCap, .Join = Qt::RoundJoin}); });
    }
    Self& Stretch(VorleQuib::Stretch stretch)
    {
        return Do([&] { this->SetStretch(stretch); });
    }

private:
    template <class Change>
    Self& Do(Change change)
    {
        change();
        return this->self();
    }
};

class RectangleBase : public ShapeBase {
public:
    void SetRadius(CornerRadius radius);

protected:
    QPainterPath Geometry(QSizeF size) const override;

private:
    CornerRadius radius_;
};

class Rectangle : public ShapeOf<Rectangle, RectangleBase> {
public:
    Rectangle& CornerRadius(VorleQuib::CornerRadius radius)
    {
        SetRadius(radius);
        return *this;
    }
};

class EllipseBase : public ShapeBase {
protected:
    QPainterPath Geometry(QSizeF size) const override;
};

class Ellipse : public ShapeOf<Ellipse, EllipseBase> {};

/// Any outline: one made in code, or one written in path markup ("M 0,0 L 10,0 A 5,5 0 0 1 10,10 Z").
class PathBase : public ShapeBase {
public:
    PathBase() { stretch_ = Stretch::None; }
    void SetData(QPainterPath path);
    /// Returns false, and keeps the old data, when the markup cannot be read.
    bool SetMarkup(QStringView markup);
    const QPainterPath& Data() const { return data_; }

protected:
    QPainterPath Geometry(QSizeF size) const override;
    QSizeF NaturalSize() const override;

private:
    QPainterPath data_;
};

class Path : public ShapeOf<Path, PathBase> {
public:
    Path() = default;
    explicit Path(QPainterPath data) { SetData(std::move(data)); }
    Path& Data(QPainterPath data)
    {
        SetData(std::move(data));
        return *this;
    }
    using PathBase::Data;
    Path& Markup(QStringView markup)
    {
        SetMarkup(markup);
        return *this;
    }
};

} // namespace VorleQuib
