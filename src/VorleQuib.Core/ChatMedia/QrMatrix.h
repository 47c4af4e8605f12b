#pragma once

#include <QString>

#include <vector>

namespace VorleQuib {

/// The modules of a QR code, rows first, true for dark, with a light quiet zone of 4 modules on every side.
namespace QrMatrix {

/// At error-correction level L in the smallest version. Throws Error for a text too long for any version.
std::vector<std::vector<bool>> For(const QString& text);

} // namespace QrMatrix

} // namespace VorleQuib
