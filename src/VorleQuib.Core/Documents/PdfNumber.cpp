/*
 * Formats with three decimals, then strips: 12.500 becomes 12.5, 610.000 becomes 610, -0.000
 * becomes 0.
 */
#include "VorleQuib.Core/Documents/PdfNumber.h"

namespace VorleQuib {

QByteArray PdfNumber(double value)
{
    QByteArray text = QByteArray::number(value, 'f', 3);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text == "-0" ? QByteArray("0") : text;
}

} // namespace VorleQuib
