#pragma once

#include <QByteArray>
#include <QIODevice>

#include <vector>

namespace VorleQuib {

/// One page of an image PDF: a whole baseline JPEG (RGB, 8 bits) and its size in pixels.
struct PdfImagePage {
    QByteArray Jpeg;
    int PixelWidth = 0;
    int PixelHeight = 0;
};

/// A PDF whose pages are JPEG images, each page the size of its image (one point a pixel, the longer side at
/// most 14400 points). The JPEG data is embedded as it is.
namespace SimplePdf {

/// Writes from the device's current position and leaves it open. An empty list throws std::invalid_argument
/// before anything is written; the device's failures throw std::runtime_error.
void Write(QIODevice& output, const std::vector<PdfImagePage>& pages);

/// Composites straight-alpha BGRA pixels over white in place; opaque pixels and a trailing partial pixel stay.
void FlattenOnWhite(QByteArray& pixels);

} // namespace SimplePdf

} // namespace VorleQuib
