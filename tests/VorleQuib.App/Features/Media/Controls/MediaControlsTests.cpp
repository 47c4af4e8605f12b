/*
 * Tests the small media controls in a live tree, mainly when they move and when they must stay
 * still. Motion is read from the controls or from the animator that all tests share, so tests
 * asking whether anything runs first wait for earlier motion to end. Waits of 5 s are upper
 * limits, not expected durations.
 */
#include "VorleQuib.App/Features/Media/Controls/AlbumArtView.h"
#include "VorleQuib.App/Features/Media/Controls/CrossfadeText.h"
#include "VorleQuib.App/Features/Media/Controls/IslandGlyph.h"
#include "VorleQuib.App/Features/Media/Controls/IslandMeterView.h"
#include "VorleQuib.App/Features/Media/Controls/PlayPauseButton.h"
#include "VorleQuib.App/Features/Media/Controls/RoundButton.h"
#include "VorleQuib.Ui/Animation/Animator.h"
#include "VorleQuib.Ui/Animation/KeyFrames.h"
#include "VorleQuib.Ui/Fixtures.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace VorleQuib;

namespace {

// One colour throughout, so a single pixel is enough to recognise the picture.
QImage Picture(QColor colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

/// Lets the motions of earlier steps end: the frame loop is shared.
void Settle()
{
    // Both kinds of motion must be over: the animator has stopped and no key frames are left.
    ASSERT_TRUE(WaitUntil([] { return !Animator::IsRunning() && KeyFrames::Count() == 0; }, 5s));
}

} // namespace

TEST(AlbumArtView, SwapsPicturesInPlaceAndTurnsOverOnlyWhenAsked)
{
    Testing::Room room;
    auto& art = room.Root->Add<AlbumArtView>(60, 12);
    room.Layout();
    EXPECT_TRUE(art.Shown().isNull());

    const QImage first = Picture(Qt::red);
    art.Show(first, false);
    // Copies of a QImage that share their data have the same key, so this shows the very picture
    // was kept, not one that looks like it.
    EXPECT_EQ(art.Shown().cacheKey(), first.cacheKey());
    EXPECT_FALSE(art.IsFlipping());

    // The same picture again is no change, but a flip still turns the art over, then ends by itself.
    art.Show(first, true);
    EXPECT_TRUE(art.IsFlipping());
    ASSERT_TRUE(WaitUntil([&] { return !art.IsFlipping(); }, 5s));

    art.Show(Picture(Qt::blue), false);
    EXPECT_EQ(art.Shown().pixelColor(0, 0), QColor(Qt::blue));
    art.Show({}, false);
    EXPECT_TRUE(art.Shown().isNull()) << "no picture brings the placeholder back";

    // Taken out of the tree mid-turn, it stops turning.
    art.Show(first, true);
    room.Root->Remove(art);
    EXPECT_FALSE(art.IsFlipping());
}

TEST(PlayPauseButton, ShowsItsFirstStateAtOnceAndAnimatesOnlyRealChanges)
{
    Testing::Room room;
    // IsRunning covers every control, so motion left from another test would look like this
    // button's.
    Settle();
    auto& button = room.Root->Add<PlayPauseButton>([] {});
    room.Layout();
    EXPECT_EQ(button.Playing(), false);
    EXPECT_FALSE(Animator::IsRunning()) << "the first state is shown without motion";

    button.SetPlaying(true);
    EXPECT_TRUE(Animator::IsRunning());
    // The first motion has to end before the same state is set again, or it would hide whether a
    // new one began.
    Settle();
    button.SetPlaying(true);
    EXPECT_FALSE(Animator::IsRunning()) << "the same state twice animates once";
    // The name tells what a tap will do, not the state: while playing it is Pause.
    EXPECT_EQ(static_cast<const Element&>(button).AccessibleName(), "Pause");
}

TEST(TrackButton, SlidesOnEachTapAndSettlesAfterTheLast)
{
    Testing::Room room;
    int skips = 0;
    auto& button = room.Root->Add<TrackButton>(true, [&] { ++skips; });
    room.Layout();
    TapArgs tap;
    button.Tapped.Raise(tap);
    EXPECT_TRUE(tap.Handled);
    EXPECT_TRUE(button.IsSliding());
    // The second tap arrives during the slide and still skips, so motion does not block input.
    button.Tapped.Raise(tap);
    EXPECT_EQ(skips, 2);
    ASSERT_TRUE(WaitUntil([&] { return !button.IsSliding(); }, 5s));
}

TEST(CrossfadeText, CrossfadesOnlyBetweenTwoTexts)
{
    Testing::Room room;
    Settle();
    auto& line = room.Root->Add<CrossfadeText>([] { return MakePinned<TextBlock>(); });
    room.Layout();
    line.Set("First", true);
    EXPECT_EQ(line.Text(), "First");
    EXPECT_FALSE(Animator::IsRunning()) << "an empty line takes its first text at once";
    line.Set("Second", true);
    EXPECT_EQ(line.Text(), "Second");
    EXPECT_TRUE(Animator::IsRunning());
    Settle();
    // An earlier text exists here, so it is the false alone that prevents the motion.
    line.Set("Third", false);
    EXPECT_FALSE(Animator::IsRunning());
    EXPECT_EQ(line.Text(), "Third");
}

TEST(IslandMeterView, RunsOnlyWhileWantedInTheTreeAndLiesFlatOtherwise)
{
    Testing::Room room;
    auto& meter = room.Root->Add<IslandMeterView>(6, 20);
    room.Layout();
    EXPECT_DOUBLE_EQ(meter.ActualWidth(), 23.9);
    meter.SetWanted(true);
    // Being wanted is one condition and being in the tree the other; removing the meter further
    // down ends its activity though it is still wanted.
    meter.Sync();
    EXPECT_TRUE(meter.IsActive());
    // Silence or the idle loop: either way the bars leave their resting dots only while it runs.
    ASSERT_TRUE(WaitUntil(
        [&] {
            // Each poll lays out again before it reads, so the height is a current one.
            room.Layout();
            return meter.BarHeight(0) != 4;
        },
        5s));

    room.Root->Remove(meter);
    EXPECT_FALSE(meter.IsActive()) << "unloaded, it gives up its claim on the spectrum";
    // All six bars return to the resting height of 4 without another layout.
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(meter.BarHeight(i), 4) << i;
}

TEST(IslandGlyph, FitsTheIconWindowIntoItsSquare)
{
    // The third row traced: the window starts at 3.3 and is 17.39 wide, so 20.69 maps to (20.69 -
    // 3.3) * 30 / 17.39 = 30. In the quarter turn (12, 2) lies 10 above the centre (12, 12) and
    // lands 10 to its right, at (22, 12). The mirror turns x = 2 into 24 - 2 = 22.
    const struct {
        IslandGlyph glyph;
        QPointF icon;
        QPointF placed;
    } cases[] = {
        // The window's corner lands on the square's corner, its far corner on Size.
        {{{}, 24, 0, 24}, {0, 0}, {0, 0}},
        {{{}, 30, 3.3, 17.39}, {3.3, 3.3}, {0, 0}},
        {{{}, 30, 3.3, 17.39}, {20.69, 20.69}, {30, 30}},
        // A quarter turn takes the top of the icon to its right; a mirror swaps left and right.
        {{{}, 24, 0, 24, false, 90}, {12, 2}, {22, 12}},
        {{{}, 24, 0, 24, true}, {2, 12}, {22, 12}},
    };
    for (const auto& [glyph, icon, placed] : cases) {
        const QPointF mapped = glyph.Transform().map(icon);
        EXPECT_NEAR(mapped.x(), placed.x(), 1e-9) << icon.x() << "," << icon.y();
        EXPECT_NEAR(mapped.y(), placed.y(), 1e-9) << icon.x() << "," << icon.y();
    }
}
