/*
 * Checks a progress bar's labels, fill and drag against a fake player that records the commands it
 * gets. Pointer events are raised straight on the bar's hit area, while changes of the player
 * reach the service later, so the tests wait for a state before the next step. One test follows a
 * drag to the seek it sends; the other covers drags and presses that must send nothing.
 */
#include "VorleQuib.App/Features/Media/MediaProgressBar.h"
#include "VorleQuib.App/Features/Media/Service/MediaService.h"
#include "VorleQuib.App/Features/Media/SessionDoubles.h"
#include "VorleQuib.Ui/Fixtures.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace VorleQuib;
using Testing::FakeManager;
using Testing::FakeSession;

namespace {

/// The bar across a room 300 wide: its track runs from 36 to 264.
struct Fixture {
    // Declared before the room so that it outlives the bar, which is built on it.
    MediaService service;
    // A paused player ten seconds into a track of 200 s that it can seek in.
    std::shared_ptr<FakeSession> player = std::make_shared<FakeSession>("mpv");
    Testing::Room room{QSizeF(300, 12)};
    MediaProgressBar* bar = nullptr;

    Fixture()
    {
        auto manager = std::make_unique<FakeManager>();
        manager->List = {player};
        service.Use(std::move(manager));
        player->Play("Song", false);
        EXPECT_TRUE(WaitUntil([&] { return service.Track().Title == "Song"; }));
        bar = &room.Root->Add<MediaProgressBar>(service, true);
        room.Layout();
    }
    // Any type other than a press or a move counts as a release. x is measured from the left edge
    // of the room, not of the track, so 36 is the track's start.
    void Mouse(QEvent::Type type, double x)
    {
        PointerArgs args;
        args.Position = {x, 6};
        args.Button = Qt::LeftButton;
        Element& hit = bar->HitArea();
        if (type == QEvent::MouseButtonPress)
            hit.PointerPressed.Raise(args);
        else if (type == QEvent::MouseMove)
            hit.PointerMoved.Raise(args);
        else
            hit.PointerReleased.Raise(args);
    }
};

} // namespace

TEST(MediaProgressBar, ShowsTheTimelineAndSeeksWhereTheDragEnds)
{
    Fixture media;
    MediaProgressBar& bar = *media.bar;
    EXPECT_EQ(bar.ElapsedLabel().Text(), "0:10");
    // 10 of 200 s leave 190 s, shown as 3:10 behind a true minus sign; the fill is 10 / 200 =
    // 0.05.
    EXPECT_EQ(bar.RemainingLabel().Text(), QString(QChar(0x2212)) + "3:10");
    EXPECT_DOUBLE_EQ(bar.FillShare(), 0.05);
    ASSERT_EQ(bar.HitArea().ActualWidth(), 228);

    // Beyond the right end the drag is clamped to the end; it seeks only on release, where the pointer is then.
    media.Mouse(QEvent::MouseButtonPress, 150);
    EXPECT_TRUE(bar.IsDragging());
    // 299 lies past the track's end: (299 - 36) / 228 is about 1.15 and is held at 1, so the label
    // shows the full 200 s.
    media.Mouse(QEvent::MouseMove, 299);
    EXPECT_EQ(bar.DragFraction(), 1);
    EXPECT_EQ(bar.ElapsedLabel().Text(), "3:20");
    EXPECT_TRUE(media.player->Sent.empty());
    media.Mouse(QEvent::MouseButtonRelease, 150);
    ASSERT_TRUE(WaitUntil([&] { return !media.player->Sent.empty(); }));
    EXPECT_EQ(media.player->Sent.back(), MediaCommand::ChangePosition);
    // The release at 150 is (150 - 36) / 228 = 0.5 of the track, which is 100 of 200 s.
    EXPECT_NEAR(media.service.Position().Position, 100, 0.5);
    // The released place holds for a moment, then the bar follows the timeline, which carries the seek.
    EXPECT_TRUE(bar.IsDragging());
    ASSERT_TRUE(WaitUntil([&] { return !bar.IsDragging(); }));
    EXPECT_EQ(bar.ElapsedLabel().Text(), "1:40");
}

TEST(MediaProgressBar, ANewTrackEndsADragWithoutSeekingAndAnUnseekableTrackIgnoresPresses)
{
    Fixture media;
    MediaProgressBar& bar = *media.bar;
    media.Mouse(QEvent::MouseButtonPress, 100);
    ASSERT_TRUE(bar.IsDragging());
    media.player->Play("Song", false);
    // No state is expected to change, so there is nothing to wait for; one pass over the events
    // lets the republished track arrive.
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar.IsDragging()) << "the same track republished keeps the drag";
    media.player->Play("Another", false);
    ASSERT_TRUE(WaitUntil([&] { return media.service.Track().Title == "Another"; }));
    EXPECT_FALSE(bar.IsDragging());
    media.Mouse(QEvent::MouseButtonRelease, 100);
    // Runs the events once more, so that a seek sent by the release would have a chance to show up
    // in the list.
    QCoreApplication::processEvents();
    EXPECT_TRUE(media.player->Sent.empty());

    media.player->Info.CanChangePosition = false;
    media.player->Play("Fixed", false);
    // The press must come after the service has learned that seeking is off, or it would start a
    // drag.
    ASSERT_TRUE(WaitUntil([&] { return !media.service.Capabilities().CanSeek; }));
    media.Mouse(QEvent::MouseButtonPress, 100);
    EXPECT_FALSE(bar.IsDragging());
    media.Mouse(QEvent::MouseButtonRelease, 100);
    EXPECT_TRUE(media.player->Sent.empty());
}
