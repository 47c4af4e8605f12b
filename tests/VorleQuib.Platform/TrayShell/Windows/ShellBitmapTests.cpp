#include "VorleQuib.Platform/TrayShell/Windows/ShellBitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace VorleQuib;

namespace {

/// A top-down 32-bit bitmap of these pixels (0xAARRGGBB), `width` to a row.
HBITMAP Bitmap(const std::vector<quint32>& pixels, int width)
{
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof header.bmiHeader;
    header.bmiHeader.biWidth = width;
    header.bmiHeader.biHeight = -int(pixels.size() / size_t(width));
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap)
        std::memcpy(bits, pixels.data(), pixels.size() * sizeof(quint32));
    return bitmap;
}

} // namespace

TEST(ShellBitmap, ReadsAPictureWithoutAlphaAsOpaqueAndKeepsRealAlpha)
{
    // A photo's thumbnail leaves every alpha byte at 0: read as it stands it would be invisible.
    HBITMAP photo = Bitmap({0x00c83228, 0x001414c8, 0x00ffffff, 0x00000000}, 2);
    ASSERT_TRUE(photo);
    const QImage opaque = TrayShell::ImageFromShellBitmap(photo);
    DeleteObject(photo);
    ASSERT_EQ(opaque.size(), QSize(2, 2));
    EXPECT_EQ(opaque.pixel(0, 0), qRgb(200, 50, 40));
    EXPECT_EQ(opaque.pixel(1, 0), qRgb(20, 20, 200));
    EXPECT_EQ(opaque.pixel(0, 1), qRgb(255, 255, 255));
    EXPECT_EQ(opaque.pixel(1, 1), qRgb(0, 0, 0));

    // An icon with alpha of its own keeps it: transparent corners stay transparent.
    HBITMAP icon = Bitmap({0x00000000, 0xff1414c8, 0x80640000, 0x00000000}, 2);
    ASSERT_TRUE(icon);
    const QImage clear = TrayShell::ImageFromShellBitmap(icon);
    DeleteObject(icon);
    ASSERT_EQ(clear.size(), QSize(2, 2));
    EXPECT_EQ(qAlpha(clear.pixel(0, 0)), 0);
    EXPECT_EQ(clear.pixel(1, 0), qRgb(20, 20, 200));
    EXPECT_EQ(qAlpha(clear.pixel(0, 1)), 128);
    EXPECT_EQ(qAlpha(clear.pixel(1, 1)), 0);

    // One that holds nothing at all, as Wine's shell hands back, is no picture: the tile keeps its glyph.
    HBITMAP empty = Bitmap({0, 0, 0, 0}, 2);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(TrayShell::ImageFromShellBitmap(empty).isNull());
    DeleteObject(empty);
}
