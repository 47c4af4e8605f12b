#include "VorleQuib.App/Overlay/Window/ShapeLayer.h"

#include "VorleQuib.Ui/Effects/BoxBlur.h"

#include <QPainter>

#include <cmath>

namespace VorleQuib {
namespace {

constexpr double BlurRadius = 20;
constexpr QPointF ShadowOffset{0, 8};
/// The shadow is made at a quarter of its size; the blur hides the lost detail.
constexpr double Reduction = 4;
constexpr double Pad = BlurRadius * 1.5;

} // namespace

ShapeLayer::ShapeLayer()
{
    SetHitTestVisible(false);
}

void ShapeLayer::SetOutline(const QPainterPath& outline)
{
    if (outline == outline_)
        return;
    prepareGeometryChange();
    outline_ = outline;
    shadowStale_ = true;
    update();
}

void ShapeLayer::SetShadowOpacity(double opacity)
{
    if (opacity == shadowOpacity_)
        return;
    shadowOpacity_ = opacity;
    update();
}

void ShapeLayer::SetPaintArea(const QPainterPath& area)
{
    if (area == paintArea_)
        return;
    update(mapFromParent(paintArea_.boundingRect().united(area.boundingRect())).boundingRect());
    paintArea_ = area;
}

Thickness ShapeLayer::Overhang() const
{
    // The layer spans the window; the outline starts one DIP above it and the shadow reaches beyond it.
    return Thickness(Pad, Pad, Pad, Pad + ShadowOffset.y());
}

void ShapeLayer::RebuildShadow()
{
    shadowStale_ = false;
    const QRectF bounds = outline_.boundingRect().adjusted(-Pad, -Pad, Pad, Pad);
    shadowOrigin_ = bounds.topLeft();
    const QSize pixels(std::max(1, int(std::ceil(bounds.width() / Reduction))),
                       std::max(1, int(std::ceil(bounds.height() / Reduction))));
    shadow_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    shadow_.fill(Qt::transparent);
    {
        QPainter painter(&shadow_);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(1 / Reduction, 1 / Reduction);
        painter.translate(-shadowOrigin_);
        painter.fillPath(outline_, Qt::black);
    }
    // Rounded down: three passes then reach 24 DIP beyond the outline, so the shadow has faded out within the
    // room that the window's region gives it (24 DIP beside the shape, 32 below it with the offset).
    BoxBlur(shadow_, int(BlurRadius / 2 / Reduction));
}

void ShapeLayer::Render(QPainter& painter, const QRectF&)
{
    if (outline_.isEmpty())
        return;
    if (!paintArea_.isEmpty())
        painter.setClipPath(mapFromParent(paintArea_), Qt::IntersectClip);
    if (shadowOpacity_ > 0.001) {
        if (shadowStale_)
            RebuildShadow();
        painter.save();
        painter.setOpacity(painter.opacity() * shadowOpacity_);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(shadowOrigin_ + ShadowOffset, QSizeF(shadow_.size()) * Reduction), shadow_);
        painter.restore();
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline_, Qt::black);
}

} // namespace VorleQuib
