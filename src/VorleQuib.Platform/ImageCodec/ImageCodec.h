#pragma once

#include <QByteArray>
#include <QString>

namespace VorleQuib {

enum class ImageCodecFormat { Jpeg, Png, Heif, Tiff };

/// The pixels of a picture as 8-bit BGRA with straight alpha, upright (the orientation that the file records
/// applied) and in sRGB, rows packed without padding.
struct DecodedImage {
    QByteArray Pixels;
    int Width = 0;
    int Height = 0;
    double DpiX = 96;
    double DpiY = 96;
};

/// The system's image codecs. Blocking; any thread but the UI thread. Failures throw an Error with the codec's
/// message.
namespace ImageCodec {

DecodedImage Decode(const QString& path);
/// JPEG ignores alpha (flatten first) and is written at quality 0.9; the others keep it.
QByteArray Encode(const DecodedImage& image, ImageCodecFormat format);

} // namespace ImageCodec

} // namespace VorleQuib
