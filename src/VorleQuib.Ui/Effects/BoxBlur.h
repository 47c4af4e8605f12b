#pragma once

#include <QImage>

namespace VorleQuib {

/// Blurs `image` in place with three box passes each way, which comes close to a Gaussian of about `radius`
/// pixels. Pixels beyond the edges count as transparent. Converts the image to premultiplied ARGB when it is in
/// another format.
void BoxBlur(QImage& image, int radius);

} // namespace VorleQuib
