#pragma once

#include "VorleQuib.Ui/Core/Fluent.h"

#include <QImage>

#include <functional>

namespace VorleQuib {

/// How a drop shadow looks.
struct ShadowStyle {
    QColor Color{0, 0, 0, 110};
    /// How far the shadow softens beyond the outline, in device-independent pixels.
    double BlurRadius = 16;
    QPointF Offset{0, 4};
    bool operator==(const ShadowStyle&) const = default;
};

/// The soft shadow of an outline, put behind the element that has that outline (in the same cell, the same
/// size). The blurred image is made at reduced resolution and kept until the size or the look changes, so a
/// frame that moves, scales or fades the shadow only draws an image.
class ShadowBase : public Element {
public:
    ShadowBase();

    void SetStyle(ShadowStyle style);
    const ShadowStyle& Style() const { return style_; }
    /// The outline for a size; by default the rectangle.
    void SetOutline(std::function<QPainterPath(QSizeF)> outline);

    /// How many times the image was made, for measuring.
    int Rebuilds() const { return rebuilds_; }

protected:
    void Render(QPainter& painter, const QRectF& box) override;
    Thickness Overhang() const override;

private:
    void Rebuild(QSizeF size);
    double Padding() const;

    ShadowStyle style_;
    std::function<QPainterPath(QSizeF)> outline_;
    QImage image_;
    QSizeF imageSize_{-1, -1};
    int rebuilds_ = 0;
};

class Shadow : public ElementOf<Shadow, ShadowBase> {
public:
    Shadow& Style(ShadowStyle style)
    {
        SetStyle(style);
        return *this;
    }
    using ShadowBase::Style;
    Shadow& Outline(std::function<QPainterPath(QSizeF)> outline)
    {
        SetOutline(std::move(outline));
        return *this;
    }
    /// Circular corners.
    Shadow& Rounded(CornerRadius radius);
    /// Corners that flow into the edges, as Clip::Continuous cuts them.
    Shadow& Continuous(double radius);
};

} // namespace VorleQuib
