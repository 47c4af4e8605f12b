#pragma once

#include <QBrush>
#include <QColor>
#include <QPointF>

#include <variant>
#include <vector>

namespace VorleQuib {

/// A colour stop of a gradient; the offset runs from 0 to 1.
struct GradientStop {
    double Offset = 0;
    QColor Color;
    bool operator==(const GradientStop&) const = default;
};

/// A gradient along the line from `Start` to `End`, both given relative to the painted box (0,0 is its top left
/// and 1,1 its bottom right).
struct LinearGradient {
    QPointF Start{0, 0};
    QPointF End{0, 1};
    std::vector<GradientStop> Stops;
    bool operator==(const LinearGradient&) const = default;
};

/// A gradient from the centre of the painted box out to its edges, an ellipse where the box is not square;
/// offset 1 lies on the box's edges and the last colour fills the corners.
struct RadialGradient {
    std::vector<GradientStop> Stops;
    bool operator==(const RadialGradient&) const = default;
};

/// What an area is filled with. An element with no brush is not hit by the pointer where nothing else is drawn;
/// a transparent brush is, which is how an empty area takes input.
class Brush {
public:
    Brush() = default;
    Brush(QColor color) : fill_(color) {}
    Brush(Qt::GlobalColor color) : fill_(QColor(color)) {}
    Brush(LinearGradient gradient) : fill_(std::move(gradient)) {}
    Brush(RadialGradient gradient) : fill_(std::move(gradient)) {}

    static Brush None() { return {}; }
    static Brush Transparent() { return Brush(QColor(0, 0, 0, 0)); }

    bool IsNone() const { return std::holds_alternative<std::monostate>(fill_); }
    explicit operator bool() const { return !IsNone(); }
    /// Whether painting it changes no pixel.
    bool IsInvisible() const;

    const QColor* Color() const { return std::get_if<QColor>(&fill_); }
    const LinearGradient* Gradient() const { return std::get_if<LinearGradient>(&fill_); }
    const RadialGradient* Radial() const { return std::get_if<RadialGradient>(&fill_); }

    /// The brush to paint `box` with.
    QBrush ToQBrush(const QRectF& box) const;

    /// The same brush with every colour's alpha multiplied by `opacity`.
    Brush WithOpacity(double opacity) const;

    bool operator==(const Brush&) const = default;

private:
    std::variant<std::monostate, QColor, LinearGradient, RadialGradient> fill_;
};

} // namespace VorleQuib
