/*
 * Draws an element into an offscreen image, averages that down, blurs the small copy and paints it
 * back stretched to its place. SetContentBlur installs, adjusts or removes the effect, and Qt
 * calls draw when the element is painted. The radius is kept in logical units and turned into
 * device pixels for each drawing.
 */
#include "VorleQuib.Ui/Effects/ContentBlur.h"

#include "VorleQuib.Ui/Core/Element.h"
#include "VorleQuib.Ui/Effects/BoxBlur.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace VorleQuib {
namespace {

constexpr double SharpBelow = 0.25;

/// Each `factor` × `factor` block of `image`, whose sides are multiples of it, averaged into one pixel.
QImage Reduce(const QImage& image, int factor)
{
    if (factor == 1)
        return image;
    // A remainder at the right or bottom would be dropped by these divisions, so draw rounds its
    // sides up to a multiple first.
    QImage reduced(image.width() / factor, image.height() / factor, QImage::Format_ARGB32_Premultiplied);
    const int area = factor * factor;
    for (int y = 0; y < reduced.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(reduced.scanLine(y));
        for (int x = 0; x < reduced.width(); ++x) {
            int a = 0, r = 0, g = 0, b = 0;
            for (int dy = 0; dy < factor; ++dy) {
                const auto* in =
                    reinterpret_cast<const QRgb*>(image.constScanLine(y * factor + dy)) + x * factor;
                for (int dx = 0; dx < factor; ++dx) {
                    a += qAlpha(in[dx]);
                    r += qRed(in[dx]);
                    g += qGreen(in[dx]);
                    b += qBlue(in[dx]);
                }
            }
            out[x] = qRgba(r / area, g / area, b / area, a / area);
        }
    }
    return reduced;
}

} // namespace

void ReducedBlurEffect::SetRadius(double radius)
{
    if (radius_ == radius)
        return;
    radius_ = radius;
    // The blur reaches past the element by an amount that depends on the radius, so Qt has to ask
    // for the bounds again before the repaint.
    updateBoundingRect();
    update();
}

QRectF ReducedBlurEffect::boundingRectFor(const QRectF& rect) const
{
    // Three box passes of half the radius spread the drawing by 1.5 times the radius.
    const double reach = radius_ * 1.5;
    return rect.adjusted(-reach, -reach, reach, reach);
}

void ReducedBlurEffect::draw(QPainter* painter)
{
    const QTransform world = painter->worldTransform();
    // The length of the transformed x axis is the scale, also under rotation; the floor keeps it
    // above zero.
    const double deviceRadius = radius_ * std::max(std::hypot(world.m11(), world.m12()), 1e-6);
    const double reach = deviceRadius * 1.5;
    QRectF visible =
        world.mapRect(sourceBoundingRect(Qt::LogicalCoordinates)).adjusted(-reach, -reach, reach, reach);
    // Only what can show is drawn: the part inside the painter's clip and its device.
    if (painter->hasClipping())
        visible &= world.mapRect(painter->clipBoundingRect());
    if (const QPaintDevice* surface = painter->device())
        visible &= QRectF(0, 0, surface->width(), surface->height());
    // The copy shrinks with the blur, down to an eighth: the blur hides the detail that is lost. Averaging
    // blocks of the sharp drawing keeps thin lines and text from beating against the coarse pixels.
    const int reduction = std::clamp(int(deviceRadius / 3), 1, 8);
    // From here on the work is in whole device pixels. With a reduction of 8, a width of 101 is
    // rounded up to 104, which gives 13 full blocks.
    QRect target = visible.toAlignedRect();
    target.setSize(QSize((target.width() + reduction - 1) / reduction * reduction,
                         (target.height() + reduction - 1) / reduction * reduction));
    if (target.isEmpty())
        return;

    QImage sharp(target.size(), QImage::Format_ARGB32_Premultiplied);
    sharp.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the image is read.
        QPainter offscreen(&sharp);
        offscreen.setRenderHints(painter->renderHints());
        // Shifts the drawing so that the target's top left corner falls on the image's origin.
        offscreen.setWorldTransform(world * QTransform::fromTranslate(-target.x(), -target.y()));
        drawSource(&offscreen);
    }
    QImage copy = Reduce(sharp, reduction);
    // The radius is in reduced pixels: a radius of 16 at scale 2 is 32 device pixels, the
    // reduction is 8 and the box radius 2.
    BoxBlur(copy, std::max(1, int(std::lround(deviceRadius / 2 / reduction))));

    painter->save();
    // The target is already in device pixels, so the world transform must not be applied again.
    painter->setWorldTransform(QTransform());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(target), copy);
    painter->restore();
}

void SetContentBlur(Element& element, double radius)
{
    auto* effect = qobject_cast<ReducedBlurEffect*>(element.graphicsEffect());
    // Written as a negation so that a NaN radius also counts as sharp. An effect of another kind
    // is left in place here.
    if (!(radius >= SharpBelow)) {
        if (effect)
            element.setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new ReducedBlurEffect;
        // The element takes ownership, and Qt deletes any effect of another kind that it had.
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
