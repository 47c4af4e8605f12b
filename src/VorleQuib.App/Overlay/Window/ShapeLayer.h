#pragma once

#include "VorleQuib.Ui/Core/Element.h"

#include <QImage>
#include <QPainterPath>

namespace VorleQuib {

/// The overlay's black shape and its soft drop shadow, drawn from one outline that the window replaces every
/// frame while the shape moves. The shadow is blurred from a reduced copy of the outline, and only made anew
/// when the outline changed and it shows.
class ShapeLayer final : public Element {
public:
    ShapeLayer();

    /// In the layer's coordinates.
    void SetOutline(const QPainterPath& outline);
    const QPainterPath& Outline() const { return outline_; }
    /// 0 hides the shadow.
    void SetShadowOpacity(double opacity);
    /// Nothing is painted outside `area`, in the coordinates of the layer's parent, as a window region cuts
    /// what is drawn: the shadow's faint edge reaches beyond the room the region gives it. Empty paints
    /// everywhere.
    void SetPaintArea(const QPainterPath& area);

protected:
    void Render(QPainter& painter, const QRectF& box) override;
    Thickness Overhang() const override;

private:
    void RebuildShadow();

    QPainterPath outline_;
    QPainterPath paintArea_;
    double shadowOpacity_ = 0;
    QImage shadow_;
    QPointF shadowOrigin_;
    bool shadowStale_ = true;
};

} // namespace VorleQuib
