/*
 * Turns a picture file into packed sRGB pixels through QImageReader, and such pixels into the
 * bytes of a file through QImageWriter. Either direction throws an Error with Qt's message when it
 * fails.
 */
#include "VorleQuib.Platform/ImageCodec/ImageCodec.h"

#include "VorleQuib.Core/Basics/Errors.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <cstring>

namespace VorleQuib {

// Qt's image plug-ins are the codecs of this system.
DecodedImage ImageCodec::Decode(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        throw Error(reader.errorString());
    // A picture without a colour space is left as it is, its values taken as sRGB.
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb))
        image.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    // ARGB32 is straight alpha, and on this little-endian system its bytes run B, G, R, A.
    image = image.convertToFormat(QImage::Format_ARGB32);
    DecodedImage result{.Width = image.width(), .Height = image.height()};
    // QImage has a line stride of its own, so rows are copied one by one; a width of 3 takes 12
    // bytes.
    const qsizetype row = qsizetype(image.width()) * 4;
    result.Pixels.resize(row * image.height());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(result.Pixels.data() + row * y, image.constScanLine(y), size_t(row));
    // Qt gives dots per metre, and an inch is 0.0254 m: 3780 becomes about 96.01. Unless both are
    // known, 96 stays.
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        result.DpiX = image.dotsPerMeterX() * 0.0254;
        result.DpiY = image.dotsPerMeterY() * 0.0254;
    }
    return result;
}

QByteArray ImageCodec::Encode(const DecodedImage& image, ImageCodecFormat format)
{
    const char* codec = "png";
    switch (format) {
    case ImageCodecFormat::Jpeg: codec = "jpeg"; break;
    case ImageCodecFormat::Png: codec = "png"; break;
    case ImageCodecFormat::Heif: codec = "heif"; break;
    case ImageCodecFormat::Tiff: codec = "tiff"; break;
    }
    // Wraps the caller's bytes without copying, so Pixels must hold Width * Height * 4 bytes and
    // stay alive through the write. RGB32 disregards the alpha byte.
    const QImage pixels(reinterpret_cast<const uchar*>(image.Pixels.constData()), image.Width, image.Height,
                        image.Width * 4,
                        format == ImageCodecFormat::Jpeg ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, codec);
    if (format == ImageCodecFormat::Jpeg)
        writer.setQuality(90);
    if (!writer.write(pixels))
        throw Error(writer.errorString());
    return bytes;
}

} // namespace VorleQuib
