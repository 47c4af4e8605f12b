#include "VorleQuib.Ui/Effects/ContentBlur.h"

#include "VorleQuib.Ui/Core/Element.h"
#include "VorleQuib.Ui/Effects/BoxBlur.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace VorleQuib {
namespace {

constexpr double SharpBelow = 0.25;

} // namespace

void ReducedBlurEffect::SetRadius(double radius)
{
    if (radius_ == radius)
        return;
    radius_ = radius;
    updateBoundingRect();
    update();
}

QRectF ReducedBlurEffect::boundingRectFor(const QRectF& rect) const
{
    const double reach = radius_ * 1.5;
    return rect.adjusted(-reach, -reach, reach, reach);
}

void ReducedBlurEffect::draw(QPainter* painter)
{
    QPoint offset;
    const QPixmap source =
        sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (source.isNull())
        return;
    const double deviceRadius = radius_ * source.devicePixelRatio() * painter->worldTransform().m11();
    // The copy shrinks with the blur, down to an eighth: the blur hides the detail that is lost.
    const double reduction = std::clamp(deviceRadius / 3, 1.0, 8.0);
    const QSize device = source.size();
    const QSize reduced(std::max(1, int(std::lround(device.width() / reduction))),
                        std::max(1, int(std::lround(device.height() / reduction))));
    QImage copy = source.toImage()
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                      .scaled(reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    BoxBlur(copy, std::max(1, int(std::lround(deviceRadius / 2 / reduction))));

    painter->save();
    painter->setWorldTransform(QTransform());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRect(offset, device), copy);
    painter->restore();
}

void SetContentBlur(Element& element, double radius)
{
    auto* effect = qobject_cast<ReducedBlurEffect*>(element.graphicsEffect());
    if (!(radius >= SharpBelow)) {
        if (effect)
            element.setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new ReducedBlurEffect;
        element.setGraphicsEffect(effect);
    }
    effect->SetRadius(radius);
}

double ContentBlur(const Element& element)
{
    const auto* effect = qobject_cast<const ReducedBlurEffect*>(element.graphicsEffect());
    return effect ? effect->Radius() : 0;
}

} // namespace VorleQuib
