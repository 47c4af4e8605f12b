/*
 * Encodes small generated pictures with ImageCodec, writes them to a temporary folder and decodes
 * them again to compare size and pixels. TwoHalves makes the source, Pixel and Near examine single
 * pixels of the result, and WithOrientation patches an encoded JPEG before it is decoded. PNG and
 * TIFF must come back byte for byte, JPEG only within a tolerance.
 */
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Platform/ImageCodec/ImageCodec.h"
#include "support/Support.h"

#include <gtest/gtest.h>

using namespace VorleQuib;

namespace {

/// Left half opaque red, right half half-transparent blue, as BGRA.
DecodedImage TwoHalves(int width, int height)
{
    DecodedImage image{.Width = width, .Height = height};
    // Rows follow each other without padding, four bytes to a pixel. The explicit length of 4
    // keeps the zero bytes, which would otherwise end the literal. A width of 6 gives red at x 0
    // to 2 and blue at x 3 to 5.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Pixels +=
                x < width / 2 ? QByteArray("\x00\x00\xff\xff", 4) : QByteArray("\xff\x00\x00\x80", 4);
    return image;
}

/// The BGRA pixel at x, y.
QByteArray Pixel(const DecodedImage& image, int x, int y)
{
    return image.Pixels.mid((qsizetype(y) * image.Width + x) * 4, 4);
}

bool Near(const QByteArray& pixel, int blue, int green, int red)
{
    // Where char is signed, 0xff would read as -1 without the step through uchar.
    const auto close = [](char value, int expected) { return std::abs(int(uchar(value)) - expected) <= 24; };
    return close(pixel[0], blue) && close(pixel[1], green) && close(pixel[2], red);
}

/// A JPEG whose EXIF block records the orientation, right after its start marker.
QByteArray WithOrientation(const QByteArray& jpeg, char orientation)
{
    // The literal breaks after \x22 because the E of Exif is a hex digit and would become part of
    // the escape.
    QByteArray exif("\xff\xe1\x00\x22"
                    "Exif\x00\x00"
                    "MM\x00\x2a\x00\x00\x00\x08"
                    "\x00\x01"
                    "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00"
                    "\x00\x00\x00\x00",
                    36);
    exif[29] = orientation;
    return jpeg.left(2) + exif + jpeg.mid(2);
}

} // namespace

TEST(ImageCodec, LosslessFormatsKeepEveryPixelAndItsAlpha)
{
    TempFolder folder;
    const DecodedImage image = TwoHalves(6, 3);
    for (const auto& [format, name] :
         {std::pair{ImageCodecFormat::Png, "a.png"}, {ImageCodecFormat::Tiff, "a.tif"}}) {
        const DecodedImage back = ImageCodec::Decode(folder.Write(name, ImageCodec::Encode(image, format)));
        EXPECT_EQ(back.Width, 6) << name;
        EXPECT_EQ(back.Height, 3) << name;
        EXPECT_EQ(back.Pixels, image.Pixels) << name;
    }
}

TEST(ImageCodec, JpegDropsAlphaAndComesUprightByItsOrientation)
{
    TempFolder folder;
    const QByteArray jpeg = ImageCodec::Encode(TwoHalves(32, 16), ImageCodecFormat::Jpeg);
    ASSERT_TRUE(jpeg.startsWith("\xff\xd8"));
    const DecodedImage plain = ImageCodec::Decode(folder.Write("plain.jpg", jpeg));
    ASSERT_EQ(plain.Width, 32);
    ASSERT_EQ(plain.Height, 16);
    EXPECT_TRUE(Near(Pixel(plain, 2, 8), 0, 0, 255));
    EXPECT_EQ(uchar(Pixel(plain, 30, 8)[3]), 255) << "JPEG has no alpha";

    if (RunsUnderWine())
        GTEST_SKIP() << "Wine's JPEG decoder reads no EXIF metadata";
    // 6: the stored picture is turned a quarter clockwise to stand upright, so its left half comes on top.
    const DecodedImage turned = ImageCodec::Decode(folder.Write("turned.jpg", WithOrientation(jpeg, 6)));
    // Width and height trade places: the stored pixel (2, 7) lands at (16 - 1 - 7, 2), which is
    // (8, 2).
    ASSERT_EQ(turned.Width, 16);
    ASSERT_EQ(turned.Height, 32);
    EXPECT_TRUE(Near(Pixel(turned, 8, 2), 0, 0, 255));
    EXPECT_FALSE(Near(Pixel(turned, 8, 30), 0, 0, 255));
}

TEST(ImageCodec, RefusesWhatIsNoPicture)
{
    TempFolder folder;
    EXPECT_THROW(ImageCodec::Decode(folder.Write("fake.png", "text")), Error);
    EXPECT_THROW(ImageCodec::Decode(folder.Path("missing.png")), Error);
}
