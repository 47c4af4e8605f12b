/*
 * Puts a ScreenshotGalleryView in a test window and drives it through the shared ScreenshotLibrary
 * instance. The one test walks through an empty folder, eight pictures, the pointer over a card,
 * the wheel and an empty folder again. Each stage rests on the layout and scroll offset that the
 * stage before it left. Because the library is reached through Instance(), its folder is cleared
 * at both ends of the test.
 */
#include "VorleQuib.App/Features/Screenshots/ScreenshotGalleryView.h"
#include "VorleQuib.App/Features/Screenshots/ScreenshotLibrary.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include "VorleQuib.Ui/Fixtures.h"
#include "support/StandInVorleHost.h"
#include "support/Support.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

Element* Named(Element& root, const QString& name)
{
    // Accessible names across the whole tree come first; visible text is the fallback, so a button
    // with an icon alone can still be found.
    for (Element* element : Descendants<Element>(root))
        if (element->AccessibleName() == name)
            return element;
    return WithText(root, name);
}

} // namespace

TEST(ScreenshotGalleryView, FollowsTheLibraryShowsActionsUnderThePointerAndTurnsTheWheelSideways)
{
    ScreenshotLibrary& library = ScreenshotLibrary::Instance();
    // The shared instance may still hold pictures from an earlier run, so the folder goes first
    // and Reload then takes in the empty state.
    QDir(library.Folder()).removeRecursively();
    library.Reload();
    TempFolder data;
    const std::unique_ptr<SettingsStore> settings = SettingsStore::Load(data.Path("settings.json"));
    StandInVorleHost host;
    Window shown{698, 162};
    auto& view = shown.Root.Add<ScreenshotGalleryView>(WorkspaceContext{*settings, host, {1920, 1080}});
    shown.Layout();
    // The count is the second text block in tree order, so this depends on the order in which the
    // view builds its texts.
    const auto count = [&] { return Descendants<TextBlock>(view).at(1)->Text(); };
    EXPECT_EQ(count(), QString());
    EXPECT_TRUE(Named(view, "No screenshots yet. Captures land in your Screenshots folder."));

    // The removal above took the folder itself, and QImage::save makes no folders.
    QDir().mkpath(library.Folder());
    for (int i = 0; i < 8; ++i) {
        QImage image(32, 20, QImage::Format_RGB32);
        image.fill(QColor(30 * i, 90, 160));
        ASSERT_TRUE(image.save(library.Folder() + QString("/shot-%1.png").arg(i)));
    }
    library.Reload();
    shown.Layout();
    EXPECT_EQ(count(), "8") << "a change of the library draws the strip again";
    ASSERT_EQ(view.Scroller().Content()->Children().size(), 8u);
    Element* first = view.Scroller().Content()->Children().front();

    // The card's actions show only while the pointer is over it.
    Element* copy = Named(*first, "Copy");
    ASSERT_TRUE(copy);
    EXPECT_FALSE(ShowsWithItsHolders(*copy));
    // A point 80 right of and 50 below the card's corner, in the root coordinates that the pointer
    // calls take. The wheel uses it again later, when another card may have glided under it.
    const QPointF card = first->RootBounds().topLeft() + QPointF(80, 50);
    std::cerr << "card " << card.x() << "," << card.y() << " view " << view.ActualWidth() << "x"
              << view.ActualHeight() << " strip " << view.Scroller().RootBounds().x() << ","
              << view.Scroller().RootBounds().y() << " " << view.Scroller().ActualWidth() << "x"
              << view.Scroller().ActualHeight() << " scrollable " << view.Scroller().ScrollableWidth()
              << std::endl;
    shown.Move(card);
    shown.Layout();
    EXPECT_TRUE(ShowsWithItsHolders(*copy));
    EXPECT_TRUE(Named(*first, "Move to the bin"));
    shown.Move({2, 2});
    EXPECT_FALSE(ShowsWithItsHolders(*copy));

    // One step of the wheel moves the strip 120 sideways in a glide, and never up or down.
    ScrollViewer& strip = view.Scroller();
    // The farthest offset asked for below is three steps of 120. With less room the strip would
    // stop at its end and miss the exact offsets.
    ASSERT_GT(strip.ScrollableWidth(), 360);
    const auto glidesTo = [&](double offset) {
        // The target must be right as soon as the wheel has turned, while the offset gets there
        // later and has to be waited for.
        EXPECT_EQ(strip.GlideTarget().x(), offset);
        return WaitUntil([&] { return strip.HorizontalOffset() == offset; });
    };
    shown.Wheel(card, -1);
    EXPECT_TRUE(glidesTo(120));
    // Two steps without a wait between them must add up on the target: 120 + 2 * 120 = 360.
    shown.Wheel(card, -1);
    shown.Wheel(card, -1);
    EXPECT_TRUE(glidesTo(360));
    shown.Wheel(card, 1);
    EXPECT_TRUE(glidesTo(240));
    EXPECT_EQ(strip.VerticalOffset(), 0);

    // Windows deletes no file that a tile is still being read from.
    ASSERT_TRUE(WaitUntil([&] {
        const auto images = Descendants<Image>(view);
        return std::all_of(images.begin(), images.end(), [](const Image* image) { return image->HasSource(); });
    }));
    QDir(library.Folder()).removeRecursively();
    library.Reload();
    EXPECT_EQ(count(), QString());
}
