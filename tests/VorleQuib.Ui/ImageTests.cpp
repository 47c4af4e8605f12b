/*
 * Checks how Image sizes, places and draws its picture and how it loads one without blocking. The
 * layout and drawing tests build pictures in memory and read the results after Room has run a
 * layout pass. The loading tests start several loads at once, wait until none is still loading,
 * and then compare sizes and log lines. Checking before that wait could meet images that have no
 * result yet.
 */
#include "VorleQuib.Ui/Controls/Image.h"

#include "Fixtures.h"

#include <memory>

#include <QBuffer>
#include <QPainter>

namespace VorleQuib {
namespace {

using Testing::Room;

QImage Filled(QSize size, QColor color, double ratio = 1)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    // The size counts pixels: 80 by 40 at ratio 2 gives a picture of 40 by 20 in layout units.
    image.setDevicePixelRatio(ratio);
    return image;
}

/// What `element` draws on a transparent canvas of its size.
QImage Drawn(Element& element, double ratio = 1)
{
    QImage canvas((element.ActualSize() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels, so the canvas has to be cleared before anything is
    // drawn on it.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    element.paint(&painter, nullptr, nullptr);
    return canvas;
}

TEST(Image, StretchFitsThePictureToItsRoom)
{
    // The picture is 40 by 20 in a room of 100 by 100. Uniform takes the smaller factor, 100 / 40
    // = 2.5, for 100 by 50; UniformToFill takes the larger, 100 / 20 = 5, for 200 by 100, which
    // starts at (100 - 200) / 2 = -50.
    const struct {
        Stretch stretch;
        QSizeF size;
        QRectF picture;
    } cases[] = {
        {Stretch::None, {40, 20}, {0, 0, 40, 20}},
        {Stretch::Fill, {100, 100}, {0, 0, 100, 100}},
        {Stretch::Uniform, {100, 50}, {0, 0, 100, 50}},
        // Cut off at the sides.
        {Stretch::UniformToFill, {100, 100}, {-50, 0, 200, 100}},
    };
    for (const auto& [stretch, size, picture] : cases) {
        Room room({100, 100});
        auto& image = room.Root->Add<Image>(Filled({40, 20}, Qt::red)).Stretch(stretch);
        image.Align(HorizontalAlignment::Left, VerticalAlignment::Top);
        room.Layout();
        EXPECT_EQ(image.ActualSize(), size) << int(stretch);
        EXPECT_EQ(image.PictureRect(), picture) << int(stretch);
    }
}

TEST(Image, PixelRatioSetsTheNaturalSizeAndShrinkingIsSmooth)
{
    Room room({100, 100});
    auto& sharp = room.Root->Add<Image>(Filled({80, 40}, Qt::red, 2)).Stretch(Stretch::None);
    sharp.Align(HorizontalAlignment::Left, VerticalAlignment::Top);
    // One-pixel stripes of black and white, shown at a tenth of their size, blend to grey.
    QImage stripes(100, 100, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            stripes.setPixel(x, y, x % 2 ? 0xff000000 : 0xffffffff);
    auto& small = room.Root->Add<Image>(stripes).Size(10, 10).Stretch(Stretch::Fill);
    small.Align(HorizontalAlignment::Left, VerticalAlignment::Top);
    room.Layout();

    EXPECT_EQ(sharp.NaturalSize(), QSizeF(40, 20));
    EXPECT_EQ(sharp.ActualSize(), QSizeF(40, 20));
    for (double ratio : {1.0, 2.0}) {
        const QImage drawn = Drawn(small, ratio);
        const QColor middle = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
        // At ratio 2 each pixel covers five stripes, so a plain average is 2/5 or 3/5 of 255, 102
        // or 153; the tolerance admits both, while picking a single stripe would give 0 or 255.
        EXPECT_NEAR(middle.red(), 128, 30) << ratio;
        EXPECT_EQ(middle.alpha(), 255) << ratio;
    }
}

TEST(Image, ReadsFilesInTheBackgroundAndLogsOnesItCannotRead)
{
    TempFolder folder;
    const QString picture = folder.Path("picture.png");
    const QString other = folder.Path("other.png");
    ASSERT_TRUE(Filled({12, 8}, Qt::blue).save(picture));
    ASSERT_TRUE(Filled({30, 20}, Qt::green).save(other));
    const QString broken = folder.Write("broken.png", "not a picture");
    LogCapture log;

    Image good(picture);
    Image bad(broken);
    // A later source wins over one still loading, and an image that dies while loading hears nothing.
    Image replaced(picture);
    replaced.SetSource(other);
    auto gone = std::make_unique<Image>(other);
    gone.reset();
    int changes = 0;
    bad.SourceChanged.Add([&] { ++changes; });
    ASSERT_TRUE(WaitUntil([&] { return !good.IsLoading() && !bad.IsLoading() && !replaced.IsLoading(); }));
    // Gives a late result for the replaced or destroyed image a chance to arrive before the
    // checks.
    RunPendingEvents();

    EXPECT_EQ(good.NaturalSize(), QSizeF(12, 8));
    EXPECT_EQ(replaced.NaturalSize(), QSizeF(30, 20));
    EXPECT_FALSE(bad.HasSource());
    // A failed load raises SourceChanged too, once.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(log.Count("ui: cannot read image " + broken), 1);
}

TEST(Image, DecodesBytesInTheBackgroundNoWiderThanAsked)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Filled({400, 200}, Qt::red).save(&buffer, "PNG"));
    LogCapture log;

    Image thumbnail;
    // The height follows the width: 200 * 192 / 400 = 96.
    thumbnail.SetSourceBytes(png, 192);
    Image whole;
    whole.SetSourceBytes(png);
    Image bad;
    bad.SetSourceBytes("not a picture", 192);
    EXPECT_TRUE(thumbnail.IsLoading());
    ASSERT_TRUE(WaitUntil([&] { return !thumbnail.IsLoading() && !whole.IsLoading() && !bad.IsLoading(); }));

    EXPECT_EQ(thumbnail.NaturalSize(), QSizeF(192, 96));
    EXPECT_EQ(whole.NaturalSize(), QSizeF(400, 200));
    EXPECT_FALSE(bad.HasSource());
    EXPECT_EQ(log.Count("ui: cannot read image from memory"), 1);
}

} // namespace
} // namespace VorleQuib
