#pragma once

#include <QByteArray>

namespace VorleQuib {

/// A number as PDF files of this program write it: at most three decimals, no trailing zeros, no trailing
/// point, a full stop as separator (612, 12.5, 3.36).
QByteArray PdfNumber(double value);

} // namespace VorleQuib
