/*
 * Blurs by sliding a running sum along the rows and then the columns, three times over, so the
 * cost per pixel does not grow with the radius.
 */
#include "VorleQuib.Ui/Effects/BoxBlur.h"

#include <algorithm>
#include <vector>

namespace VorleQuib {
namespace {

/// One box pass over `count` pixels `stride` apart, through `scratch`.
void BoxPass(QRgb* pixels, int count, int stride, int radius, std::vector<QRgb>& scratch)
{
    // The pass writes over the pixels it reads, yet still has to subtract old values as they leave
    // the window, so it works from a copy.
    scratch.resize(std::size_t(count));
    for (int i = 0; i < count; ++i)
        scratch[std::size_t(i)] = pixels[std::ptrdiff_t(i) * stride];
    const int window = 2 * radius + 1;
    int sum[4] = {0, 0, 0, 0};
    const auto add = [&](int index, int sign) {
        if (index < 0 || index >= count)
            return;
        const QRgb pixel = scratch[std::size_t(index)];
        sum[0] += sign * qAlpha(pixel);
        sum[1] += sign * qRed(pixel);
        sum[2] += sign * qGreen(pixel);
        sum[3] += sign * qBlue(pixel);
    };
    // Fills the window for pixel 0 except its last entry, which the loop below adds first.
    for (int i = -radius; i < radius; ++i)
        add(i, 1);
    for (int i = 0; i < count; ++i) {
        add(i + radius, 1);
        // Divides by the full window even at the edges, where missing pixels count as zero. With
        // radius 1, a lone alpha of 255 becomes 85 on three pixels.
        pixels[std::ptrdiff_t(i) * stride] =
            qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
        add(i - radius, -1);
    }
}

} // namespace

void BoxBlur(QImage& image, int radius)
{
    if (radius < 1 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width(), height = image.height();
    const int stride = int(image.bytesPerLine() / sizeof(QRgb));
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());
    std::vector<QRgb> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            BoxPass(pixels + std::ptrdiff_t(y) * stride, width, 1, radius, scratch);
        for (int x = 0; x < width; ++x)
            BoxPass(pixels + x, height, stride, radius, scratch);
    }
}

} // namespace VorleQuib
