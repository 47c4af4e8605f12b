/*
 * Renders shadows, text halos and content blur off screen and checks single pixels, along with
 * counters that tell when a cached picture was made anew. Scene supplies a live white tree, and
 * its Draw runs the layout before painting, so a test may change an element and draw again
 * straight away. The last test blurs a bare image without a tree.
 */
#include "VorleQuib.Ui/Core/ElementTree.h"
#include "VorleQuib.Ui/Effects/BoxBlur.h"
#include "VorleQuib.Ui/Effects/ContentBlur.h"
#include "VorleQuib.Ui/Effects/Shadow.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include "VorleQuib.Ui/Fixtures.h"
#include "support/Support.h"

#include <QPainter>

namespace VorleQuib {
namespace {

/// A live tree on a white ground of 200 × 200, drawn into an image on demand.
struct Scene {
    ElementTree Tree;
    Grid* Root = new Grid;

    Scene()
    {
        Root->Background(Qt::white);
        Testing::MakeLive(Tree, *Root, {200, 200});
    }

    QImage Draw()
    {
        // Rendering doesn't wait for a scheduled layout, so the layout has to run first. Source
        // and target rectangles are equal, so pixel coordinates are scene coordinates.
        Tree.UpdateLayout();
        QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        Tree.Scene().render(&painter, QRectF(0, 0, 200, 200), QRectF(0, 0, 200, 200));
        return image;
    }
};

TEST(Shadow, IsRebuiltOnlyWhenItsSizeOrLookChanges)
{
    Scene scene;
    auto& shadow = scene.Root->Add<Shadow>()
                       .Style({.Color = QColor(0, 0, 0, 200), .BlurRadius = 16, .Offset = {0, 6}})
                       .Continuous(12)
                       .Size(100, 60)
                       .Centered();
    QImage image = scene.Draw();
    // The second drawing must reuse what the first one built.
    scene.Draw();
    EXPECT_EQ(shadow.Rebuilds(), 1);

    shadow.SetOpacity(0.5);
    shadow.SetTranslation(3, 4);
    shadow.SetScale(1.1, 1.1);
    scene.Draw();
    EXPECT_EQ(shadow.Rebuilds(), 1);

    // Back to the plain position, because the pixels below are worked out for a box from 50 to 150
    // across and 70 to 130 down.
    shadow.SetScale(1, 1);
    shadow.SetTranslation(0, 0);
    shadow.SetOpacity(1);
    image = scene.Draw();
    // Dark under the middle, fading below the bottom edge (at y 130 + offset), untouched far away.
    EXPECT_LT(qRed(image.pixel(100, 100)), 100);
    // The offset puts the shadow's lower edge at 136, so y 140 lies 4 px outside it, within the
    // blur.
    const int fading = qRed(image.pixel(100, 140));
    EXPECT_GT(fading, 100);
    EXPECT_LT(fading, 250);
    EXPECT_EQ(qRed(image.pixel(100, 190)), 255);
    EXPECT_EQ(qRed(image.pixel(5, 100)), 255);

    shadow.SetWidth(120);
    scene.Draw();
    EXPECT_EQ(shadow.Rebuilds(), 2);
    shadow.SetStyle({.BlurRadius = 8});
    scene.Draw();
    EXPECT_EQ(shadow.Rebuilds(), 3);
}

TEST(TextHalo, SetsWhiteTextOffWhiteAndIsRebuiltOnlyWhenTheTextChanges)
{
    Scene scene;
    auto& text = scene.Root->Add<TextBlock>("Drag the handles").Size(12).Foreground(Qt::white).Centered();
    // The darkest pixel around the text's box.
    const auto darkest = [&](const QImage& image) {
        // Reads the text's current place, so the layout must have run; in the calls below Draw
        // does that before this body starts.
        const QRect around = text.sceneBoundingRect().toAlignedRect().adjusted(-4, -4, 4, 4);
        int lowest = 255;
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = around.left(); x <= around.right(); ++x)
                lowest = std::min(lowest, qRed(image.pixel(x, y)));
        return lowest;
    };
    EXPECT_EQ(darkest(scene.Draw()), 255) << "white on white shows nothing without a halo";

    text.Halo({.Color = QColor(0, 0, 0, 190), .BlurRadius = 6, .Offset = {0, 0}});
    const QImage image = scene.Draw();
    EXPECT_LT(darkest(image), 160);
    EXPECT_EQ(qRed(image.pixel(5, 5)), 255) << "the halo stays near its text";
    // Opacity applies to the finished halo, so it must not cost a rebuild.
    text.SetOpacity(0.5);
    scene.Draw();
    EXPECT_EQ(text.HaloRebuilds(), 1);
    text.SetText("Drag the yellow handles");
    scene.Draw();
    EXPECT_EQ(text.HaloRebuilds(), 2);
}

TEST(ContentBlur, SoftensEdgesAndIsTakenOffAtZero)
{
    Scene scene;
    auto& block = scene.Root->Add<Border>().Background(Qt::black).Size(100, 100).Centered();
    EXPECT_EQ(qRed(scene.Draw().pixel(52, 100)), 0);

    SetContentBlur(block, 8);
    EXPECT_EQ(ContentBlur(block), 8);
    QImage image = scene.Draw();
    // Across the left edge at x 50, grey on both sides of it.
    EXPECT_GT(qRed(image.pixel(52, 100)), 20);
    EXPECT_LT(qRed(image.pixel(47, 100)), 240);
    // The middle is 50 px from every edge, too far for the blur to lighten it.
    EXPECT_LT(qRed(image.pixel(100, 100)), 10);

    // A radius this small counts as none: the effect is removed, not kept with a tiny blur. NaN
    // must not bring one back.
    SetContentBlur(block, 0.1);
    EXPECT_EQ(block.graphicsEffect(), nullptr);
    EXPECT_EQ(qRed(scene.Draw().pixel(52, 100)), 0);
    SetContentBlur(block, std::nan(""));
    EXPECT_EQ(block.graphicsEffect(), nullptr);
}

TEST(BoxBlur, SpreadsWithoutWrappingAtTheEdges)
{
    QImage image(21, 21, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setPixel(0, 10, qRgba(255, 255, 255, 255));
    BoxBlur(image, 2);
    EXPECT_GT(qAlpha(image.pixel(0, 10)), 0);
    // The dot reaches beyond the 2 px passed in, while the far end of its row stays empty; it
    // would not if the blur ran over the row's edge.
    EXPECT_GT(qAlpha(image.pixel(3, 10)), 0);
    EXPECT_EQ(qAlpha(image.pixel(20, 10)), 0);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

} // namespace
} // namespace VorleQuib
