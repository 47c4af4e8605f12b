#include "VorleQuib.Ui/Controls/Image.h"

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Log.h"

#include <QBuffer>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace VorleQuib {
namespace {

/// The picture's rectangle for a natural size in a box, centred.
QRectF Fit(QSizeF natural, QSizeF box, Stretch stretch)
{
    if (natural.isEmpty())
        return {};
    QSizeF size = natural;
    switch (stretch) {
    case Stretch::None: break;
    case Stretch::Fill: size = box; break;
    case Stretch::Uniform: size = natural.scaled(box, Qt::KeepAspectRatio); break;
    case Stretch::UniformToFill: size = natural.scaled(box, Qt::KeepAspectRatioByExpanding); break;
    }
    return QRectF(QPointF((box.width() - size.width()) / 2, (box.height() - size.height()) / 2), size);
}

/// Reads the picture at the size that `scaled` gives for its own; without a function, or where it gives
/// nothing, at its own size.
std::pair<QImage, QString> Decode(QImageReader& reader,
                                  const std::function<std::optional<QSize>(QSize)>& scaled)
{
    reader.setAutoTransform(true);
    if (const QSize size = reader.size(); scaled && size.isValid() && !size.isEmpty())
        if (const std::optional<QSize> wanted = scaled(size))
            reader.setScaledSize(*wanted);
    QImage picture = reader.read();
    return {picture, picture.isNull() ? reader.errorString() : QString()};
}

/// Down to the decode width when the picture is wider, so that a large photo costs no more than its thumbnail.
std::function<std::optional<QSize>(QSize)> NoWiderThan(std::optional<int> decodeWidth)
{
    if (!decodeWidth)
        return {};
    return [width = *decodeWidth](QSize size) -> std::optional<QSize> {
        if (size.width() <= width)
            return std::nullopt;
        return QSize(width, std::max(1, int(qint64(size.height()) * width / size.width())));
    };
}

} // namespace

ImageBase::ImageBase()
{
    SetAccessibleRole(AccessibleRole::Image);
}

void ImageBase::SetSource(QImage image)
{
    if (loading_)
        std::exchange(loading_, std::nullopt)->request_stop();
    Show(std::move(image));
}

void ImageBase::Show(QImage image)
{
    if (image.isNull() && image_.isNull())
        return;
    image_ = std::move(image);
    scaled_ = {};
    InvalidateMeasure();
    update();
    SourceChanged.Raise();
}

void ImageBase::SetSource(const QPixmap& pixmap)
{
    SetSource(pixmap.toImage());
}

void ImageBase::SetSource(const QString& path, std::optional<int> decodeWidth)
{
    Load(
        [path, decodeWidth] {
            QImageReader reader(path);
            return Decode(reader, NoWiderThan(decodeWidth));
        },
        path);
}

void ImageBase::SetSourceAtHeight(const QString& path, int height)
{
    Load(
        [path, height] {
            QImageReader reader(path);
            return Decode(reader, [height = std::max(1, height)](QSize size) -> std::optional<QSize> {
                if (size.height() == height)
                    return std::nullopt;
                return QSize(std::max(1, int(std::lround(double(size.width()) * height / size.height()))),
                             height);
            });
        },
        path);
}

void ImageBase::SetSourceBytes(QByteArray bytes, std::optional<int> decodeWidth)
{
    Load(
        [bytes = std::move(bytes), decodeWidth] {
            QBuffer buffer;
            buffer.setData(bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            return Decode(reader, NoWiderThan(decodeWidth));
        },
        QStringLiteral("from memory"));
}

void ImageBase::Load(std::function<std::pair<QImage, QString>()> decode, const QString& what)
{
    SetSource(QImage());
    loading_ = RunInBackground(*this, std::move(decode), [this, what](std::pair<QImage, QString> decoded) {
        loading_.reset();
        if (decoded.first.isNull())
            Log::Info("ui: cannot read image {0}: {1}", what, decoded.second);
        Show(std::move(decoded.first));
        if (image_.isNull())
            SourceChanged.Raise();
    });
}

void ImageBase::SetStretch(Stretch stretch)
{
    if (std::exchange(stretch_, stretch) == stretch)
        return;
    InvalidateMeasure();
    update();
}

QSizeF ImageBase::NaturalSize() const
{
    if (image_.isNull())
        return {};
    return QSizeF(image_.size()) / image_.devicePixelRatio();
}

QRectF ImageBase::PictureRect() const
{
    return Fit(NaturalSize(), ActualSize(), stretch_);
}

QSizeF ImageBase::MeasureOverride(QSizeF available)
{
    const QSizeF natural = NaturalSize();
    if (natural.isEmpty())
        return {};
    const bool freeWidth = std::isinf(available.width());
    const bool freeHeight = std::isinf(available.height());
    if (stretch_ == Stretch::None || (freeWidth && freeHeight))
        return natural;
    // With one side unbounded, the bounded one sets the scale; Fill then behaves like Uniform.
    if (freeWidth)
        return {natural.width() * available.height() / natural.height(), available.height()};
    if (freeHeight)
        return {available.width(), natural.height() * available.width() / natural.width()};
    switch (stretch_) {
    case Stretch::Fill:
    case Stretch::UniformToFill: return available;
    default: return natural.scaled(available, Qt::KeepAspectRatio);
    }
}

void ImageBase::Render(QPainter& painter, const QRectF& box)
{
    const QRectF target = Fit(NaturalSize(), box.size(), stretch_).translated(box.topLeft());
    if (target.isEmpty())
        return;
    // The device pixels the picture covers: the view's own scale and the screen's pixel ratio.
    const QTransform device = painter.deviceTransform();
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double scaleX = std::hypot(device.m11(), device.m12()) * ratio;
    const double scaleY = std::hypot(device.m21(), device.m22()) * ratio;
    const QSize pixels(std::max(1, int(std::lround(target.width() * scaleX))),
                       std::max(1, int(std::lround(target.height() * scaleY))));
    // Only shrinking needs a copy: drawing a large picture small in one step skips pixels and shimmers. The
    // copy is kept while the size stays within a tenth of it, so a press or a spring on the scale does not
    // rescale the picture on every frame.
    const bool shrinks = pixels.width() < image_.width() || pixels.height() < image_.height();
    const auto near = [](int a, int b) { return std::abs(a - b) <= std::max(1, b / 10); };
    if (!shrinks) {
        scaled_ = {};
    } else if (scaled_.isNull() || !near(scaled_.width(), pixels.width()) ||
               !near(scaled_.height(), pixels.height())) {
        scaled_ = image_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const QImage& picture = scaled_.isNull() ? image_ : scaled_;

    painter.save();
    if (stretch_ == Stretch::UniformToFill || stretch_ == Stretch::None)
        painter.setClipRect(box, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
    painter.restore();
}

bool ImageBase::HitsSelf(QPointF point) const
{
    return PictureRect().intersected(Bounds()).contains(point);
}

} // namespace VorleQuib
