#include "VorleQuib.Platform/TrayShell/Windows/ShellBitmap.h"

#include <cstdlib>

namespace VorleQuib::TrayShell {

QImage ImageFromShellBitmap(HBITMAP bitmap)
{
    BITMAP info{};
    if (!GetObjectW(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight == 0)
        return {};
    const int width = info.bmWidth;
    const int height = std::abs(info.bmHeight);
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof header.bmiHeader;
    header.bmiHeader.biWidth = width;
    header.bmiHeader.biHeight = -height;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    HDC screen = GetDC(nullptr);
    const int lines = GetDIBits(screen, bitmap, 0, UINT(height), image.bits(), &header, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (lines != height)
        return {};
    bool anything = false;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (qAlpha(row[x]) != 0)
                return image;
            anything = anything || row[x] != 0;
        }
    }
    // Nothing at all is no picture, and the tile keeps its glyph; colours without alpha are an opaque picture.
    if (!anything)
        return {};
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] |= 0xff000000u;
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace VorleQuib::TrayShell
