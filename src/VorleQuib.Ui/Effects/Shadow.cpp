/*
 * Paints a blurred silhouette and keeps it as an image, so that repainting at an unchanged size
 * only draws that image. Style and outline changes mark the image stale, and Render rebuilds it
 * when the size it was made for differs from the box. The offset is applied while painting and is
 * not part of the image.
 */
#include "VorleQuib.Ui/Effects/Shadow.h"

#include "VorleQuib.Ui/Effects/BoxBlur.h"
#include "VorleQuib.Ui/Shapes/Outlines.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace VorleQuib {
namespace {

/// The shadow is drawn at 1/Reduction of its size; a blur hides the lost detail.
double ReductionFor(double blur)
{
    // A blur up to 4 is drawn at full size, 8 at half, and 16 or more at a quarter.
    return std::clamp(blur / 4, 1.0, 4.0);
}

} // namespace

ShadowBase::ShadowBase()
{
    SetHitTestVisible(false);
}

void ShadowBase::SetStyle(ShadowStyle style)
{
    if (style_ == style)
        return;
    // Has to come before the style changes, as Qt's scene needs to hear of new bounds while the
    // old ones still hold.
    prepareGeometryChange();
    style_ = style;
    imageSize_ = {-1, -1};
    update();
}

void ShadowBase::SetOutline(std::function<QPainterPath(QSizeF)> outline)
{
    outline_ = std::move(outline);
    // No box that gets drawn has a negative size, so this forces a rebuild. Outlines cannot be
    // compared, so each call does so.
    imageSize_ = {-1, -1};
    update();
}

double ShadowBase::Padding() const
{
    return std::max(0.0, style_.BlurRadius) * 1.5;
}

Thickness ShadowBase::Overhang() const
{
    const double pad = Padding();
    // The offset only adds on the side it points to: blur 8 with offset (0, 4) gives 12 on the
    // left, top and right and 16 at the bottom.
    return Thickness(pad - std::min(0.0, style_.Offset.x()), pad - std::min(0.0, style_.Offset.y()),
                     pad + std::max(0.0, style_.Offset.x()), pad + std::max(0.0, style_.Offset.y()));
}

void ShadowBase::Rebuild(QSizeF size)
{
    ++rebuilds_;
    imageSize_ = size;
    const double pad = Padding();
    const double reduction = ReductionFor(style_.BlurRadius);
    // A 100 by 40 box with blur 16 has padding 24 and reduction 4, so the image is 37 by 22 pixels
    // and the box radius below is 2.
    const QSize pixels(std::max(1, int(std::ceil((size.width() + 2 * pad) / reduction))),
                       std::max(1, int(std::ceil((size.height() + 2 * pad) / reduction))));
    image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    QPainterPath outline;
    if (outline_)
        outline = outline_(size);
    else
        outline.addRect(QRectF(QPointF(), size));
    {
        QPainter painter(&image_);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(1 / reduction, 1 / reduction);
        painter.translate(pad, pad);
        painter.fillPath(outline, style_.Color);
    }
    // Three box passes of radius r spread about as far as a Gaussian of deviation r; half the blur radius
    // makes the shadow fade out at about the blur radius.
    BoxBlur(image_, int(std::lround(style_.BlurRadius / 2 / reduction)));
}

void ShadowBase::Render(QPainter& painter, const QRectF& box)
{
    if (box.isEmpty() || style_.Color.alpha() == 0)
        return;
    if (imageSize_ != box.size())
        Rebuild(box.size());
    const double pad = Padding();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(box.adjusted(-pad, -pad, pad, pad).translated(style_.Offset), image_);
    painter.restore();
}

Shadow& Shadow::Rounded(CornerRadius radius)
{
    // The outline is worked out from the size at each rebuild, so the corners keep their radius
    // when the box is resized.
    SetOutline([radius](QSizeF size) { return Outlines::RoundedRect(QRectF(QPointF(), size), radius); });
    return *this;
}

Shadow& Shadow::Continuous(double radius)
{
    SetOutline([radius](QSizeF size) { return Outlines::ContinuousRect(QRectF(QPointF(), size), radius); });
    return *this;
}

} // namespace VorleQuib
