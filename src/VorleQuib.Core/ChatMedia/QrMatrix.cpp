/*
 * Encodes a text as a QR code with libqrencode and copies the symbol into the middle of a larger,
 * all-light grid.
 */
#include "VorleQuib.Core/ChatMedia/QrMatrix.h"

#include "VorleQuib.Core/Basics/Errors.h"

#include <qrencode.h>

#include <memory>

namespace VorleQuib::QrMatrix {

std::vector<std::vector<bool>> For(const QString& text)
{
    constexpr int QuietZone = 4;
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the encoder pick the smallest version, and the hint lets it mix modes as they fit.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), &QRcode_free);
    if (!code)
        throw Error("The text does not fit a QR code.");
    const QRcode& chosen = *code;

    // The margin is added on both sides: the smallest symbol, 21 modules wide, gives 21 + 2 * 4 =
    // 29.
    const int side = chosen.width + 2 * QuietZone;
    std::vector<std::vector<bool>> matrix(std::size_t(side), std::vector<bool>(std::size_t(side), false));
    // Only the lowest bit of each byte is the module's colour; libqrencode uses the higher bits to
    // mark the module's role.
    for (int row = 0; row < chosen.width; ++row)
        for (int column = 0; column < chosen.width; ++column)
            matrix[std::size_t(row + QuietZone)][std::size_t(column + QuietZone)] =
                chosen.data[row * chosen.width + column] & 1;
    return matrix;
}

} // namespace VorleQuib::QrMatrix
