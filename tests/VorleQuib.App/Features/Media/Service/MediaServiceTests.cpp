/*
 * Drives a MediaService through an in-memory session manager and checks what it publishes: track,
 * artwork, tint, play state and the commands it passes on. A test fills a player's Properties,
 * lists the player with Set and calls Play, whose signals tell the service that there is something
 * to read. Answers come back through the event loop, and artwork by way of the pool, so a check
 * that something happens polls with WaitUntil, while a check that nothing happens first lets time
 * pass with Linger. Artwork loaders run beside the test, so whatever they capture has to live as
 * long as they do.
 */
#include "VorleQuib.App/Features/Media/Service/MediaService.h"
#include "VorleQuib.Core/Basics/Errors.h"

#include "VorleQuib.App/Features/Media/SessionDoubles.h"
#include "support/Support.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace VorleQuib;
using Testing::FakeManager;
using Testing::FakeSession;

namespace {

/// Lets queued work and the pool run for a while, to show that something does not happen.
void Linger(std::chrono::milliseconds time)
{
    QElapsedTimer clock;
    clock.start();
    (void)WaitUntil([&] { return clock.elapsed() >= time.count(); });
}

// A flat picture, so its average colour is its only colour: the red of 200 is what the tint check
// expects back. PNG loses nothing, so the value survives the encoding.
QByteArray Png(QSize size = {8, 8})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

struct Fixture {
    MediaService service;
    // Borrowed: the service owns the manager, and the pointer is good only while the service keeps
    // it.
    FakeManager* manager = nullptr;

    Fixture()
    {
        // The image plug-ins load on this thread, as the program's first picture loads them, not on the pool.
        QImageReader::supportedImageFormats();
        auto owned = std::make_unique<FakeManager>();
        // Taken before the move, which leaves `owned` null.
        manager = owned.get();
        service.Use(std::move(owned));
    }
};

} // namespace

TEST(MediaService, FollowsAPlayerAndPublishesItsTrackWithArtwork)
{
    Fixture media;
    auto player = std::make_shared<FakeSession>("mpv");
    // Filled in before Play, because Play raises the signals that make the service read it. The
    // last member loads the artwork's bytes and is handed a token that tells it to give up.
    player->Properties = {"Song", "Singer", "Album", [](std::stop_token) { return Png(); }};
    media.manager->Set({player});
    player->Play("Song");
    ASSERT_TRUE(WaitUntil([&] { return !media.service.Artwork().isNull(); }));
    EXPECT_EQ(media.service.Track(), (MediaTrack{"Song", "Singer", "Album", "mpv"}));
    EXPECT_TRUE(media.service.IsPlaying());
    ASSERT_TRUE(media.service.ArtworkTint());
    EXPECT_EQ(media.service.ArtworkTint()->red(), 200);
    EXPECT_TRUE(media.service.Capabilities().CanSeek);
    // The fake's timeline runs from 0 s to 200 s.
    EXPECT_EQ(media.service.Position().Duration, 200);

    // The pause shows at once and holds against a report that still says it plays.
    media.service.TogglePlayPause();
    EXPECT_FALSE(media.service.IsPlaying());
    // Sending a command does not alter the fake's Info, so this report still carries Playing and
    // would undo the pause if the service took it at its word.
    emit player->PlaybackChanged();
    Linger(100ms);
    EXPECT_FALSE(media.service.IsPlaying());
    // The shown state changes at once, but the command may reach the player later, hence the wait.
    ASSERT_TRUE(WaitUntil([&] { return !player->Sent.empty(); }));
    EXPECT_EQ(player->Sent.front(), MediaCommand::TogglePlayPause);
}

TEST(MediaService, APlayerThatQuitsWhileItsArtworkLoadsLeavesNothingShown)
{
    Fixture media;
    auto player = std::make_shared<FakeSession>("mpv");
    // The slow artwork may still be on the pool when the test ends, so it shares its signal rather than
    // borrow the test's.
    const auto release = std::make_shared<std::atomic<bool>>(false);
    player->Properties = {"Song", "", "", [release](std::stop_token) {
                              while (!*release)
                                  std::this_thread::sleep_for(5ms);
                              return Png();
                          }};
    media.manager->Set({player});
    player->Play("Song");
    // The player quits while the slow artwork is still on its way.
    Linger(100ms);
    media.manager->Set({});
    ASSERT_TRUE(WaitUntil([&] { return media.service.Track().IsEmpty(); }));
    *release = true;
    // The loader wakes within a few milliseconds and returns a valid picture. The pause gives that
    // late result every chance to be published before the checks look.
    Linger(200ms);
    EXPECT_TRUE(media.service.Track().IsEmpty()) << "the dead track came back over the empty one";
    EXPECT_TRUE(media.service.Artwork().isNull());
}

TEST(MediaService, ADismissedBrowserStaysHiddenUntilItsTrackChanges)
{
    Fixture media;
    auto browser = std::make_shared<FakeSession>("chromium");
    media.manager->Set({browser});
    // Paused, yet still shown: a player need not be playing to be followed.
    browser->Play("Video", false);
    ASSERT_TRUE(WaitUntil([&] { return media.service.Track().Title == "Video"; }));
    media.service.Dismiss();
    ASSERT_TRUE(WaitUntil([&] { return media.service.Track().IsEmpty(); }));
    // The same title again raises both signals, so the service has a reason to look at the browser
    // once more.
    browser->Play("Video", false);
    Linger(100ms);
    EXPECT_TRUE(media.service.Track().IsEmpty()) << "the same track stays hidden";
    browser->Play("Next video", false);
    ASSERT_TRUE(WaitUntil([&] { return media.service.Track().Title == "Next video"; }));

    media.service.SetMusicAppsOnly(true);
    media.service.Reselect();
    // Checked without a wait, so Reselect has to drop the browser before it returns.
    EXPECT_TRUE(media.service.Track().IsEmpty()) << "browsers are never followed with music applications only";
}

TEST(MediaService, ASecondPlayerIsFollowedAndTheFirstOneReturnsWhenItQuits)
{
    Fixture media;
    auto first = std::make_shared<FakeSession>("mpv");
    auto second = std::make_shared<FakeSession>("other");
    // A separate session that shares its id with `first`. The list order decides between them, so
    // `first` stays ahead of it in each Set below.
    auto twin = std::make_shared<FakeSession>("mpv");
    media.manager->Set({first});
    first->Play("One");
    ASSERT_TRUE(WaitUntil([&] { return media.service.Track().Title == "One"; }));
    media.manager->Set({first, second, twin});
    second->Play("Two");
    ASSERT_TRUE(WaitUntil([&] { return media.service.Track().Title == "Two"; }));
    media.manager->Set({first, twin});
    ASSERT_TRUE(WaitUntil([&] { return media.service.Track().Title == "One"; }));
    // The signals come from the second "mpv" session, so a service that went by the sender or by
    // the latest title would switch to "Twin".
    twin->Play("Twin");
    Linger(100ms);
    EXPECT_EQ(media.service.Track().Title, "One") << "of two sessions with one id the first one listed counts";

    // Set up before the call so that it catches the line. The fake's OpenApp throws "cannot open
    // mpv here", and the service has to turn that into a log entry instead of letting it out.
    const LogCapture log;
    media.service.OpenApp();
    EXPECT_TRUE(log.Contains("media: cannot open mpv: cannot open mpv here"))
        << log.Lines().join('\n').toStdString();
}

TEST(MediaService, ANewTrackStopsTheArtworkDownloadOfTheOldOne)
{
    Fixture media;
    auto player = std::make_shared<FakeSession>("mpv");
    // Atomic because the loader writes them while this thread polls them. They are captured by
    // reference, and the store to `stopped` is the loader's last use of them.
    std::atomic<bool> started = false;
    std::atomic<bool> stopped = false;
    player->Properties = {"Slow", "", "", [&](std::stop_token stop) {
                              started = true;
                              // The loop gives up by itself after 2000 sleeps of 5 ms, at least 10
                              // s, so a stop that never comes cannot hang the pool.
                              for (int i = 0; i < 2000 && !stop.stop_requested(); ++i)
                                  std::this_thread::sleep_for(5ms);
                              // Asked again after the loop to tell a real stop from one that
                              // merely ran out of rounds.
                              stopped = stop.stop_requested();
                              return QByteArray();
                          }};
    media.manager->Set({player});
    player->Play("Slow");
    ASSERT_TRUE(WaitUntil([&] { return started.load(); }));

    // The running loader is not disturbed by this: ReadProperties handed over a copy of the old
    // properties.
    player->Properties = {"Quick", "", "", [](std::stop_token) { return Png(); }};
    player->Play("Quick");
    ASSERT_TRUE(WaitUntil([&] { return stopped.load(); })) << "the superseded download kept its thread";
    ASSERT_TRUE(WaitUntil([&] { return !media.service.Artwork().isNull(); }));
    EXPECT_EQ(media.service.Track().Title, "Quick");
}

TEST(MediaService, ReportsDuringASlowCoverDoNotHoldTheOldTitle)
{
    Fixture media;
    auto player = std::make_shared<FakeSession>("mpv");
    media.manager->Set({player});
    player->Play("Old");
    ASSERT_TRUE(WaitUntil([&] { return media.service.Track().Title == "Old"; }));

    // Counts how often the cover is fetched. Reports that restarted the load would push it above
    // one.
    std::atomic<int> loads = 0;
    player->Properties = {"New", "", "", [&](std::stop_token) {
                              ++loads;
                              std::this_thread::sleep_for(300ms);
                              return Png();
                          }};
    player->Play("New");
    // The player keeps reporting while the cover loads; the new title shows all the same, from the first load,
    // however long a loaded machine takes over it.
    bool shown = false;
    // A load takes 300 ms and a report comes about every 40 ms, so some seven reports fall into
    // one load. A service that began anew at each report would never finish.
    for (const Stopwatch waiting; !shown && waiting.Elapsed() < 20s;) {
        emit player->PlaybackChanged();
        Linger(40ms);
        shown = media.service.Track().Title == "New";
    }
    EXPECT_TRUE(shown) << "the old title stayed while reports kept coming";
    // No further wait: the cover has to be there by the time the new title is seen. The old track
    // had no loader, so the picture can only be the new one's.
    EXPECT_FALSE(media.service.Artwork().isNull());
    EXPECT_EQ(loads, 1);
}

TEST(MediaService, ArtworkIsDecodedSmallWhateverItsShape)
{
    // Source size -> the size that is kept: 256 wide at most, and no taller than four widths, whose middle
    // a cover shows.
    const std::pair<QSize, QSize> cases[] = {
        {{1000, 1000}, {256, 256}}, {{100, 60}, {100, 60}},      {{2000, 500}, {256, 64}},
        {{200, 30000}, {200, 800}}, {{1024, 9000}, {256, 1024}},
    };
    // 2000x500 shrinks by 256/2000 to 256x64. 100x60 is never enlarged. 200x30000 is narrow enough
    // to keep its width and is cut to 4 * 200 = 800. 1024x9000 would be 256x2250 after scaling and
    // is cut to 4 * 256 = 1024.
    for (const auto& [source, kept] : cases) {
        // A new service for each case, since the artwork of the case before would satisfy the wait
        // below at once.
        Fixture media;
        auto player = std::make_shared<FakeSession>("mpv");
        const QByteArray png = Png(source);
        player->Properties = {"Song", "", "", [png](std::stop_token) { return png; }};
        media.manager->Set({player});
        player->Play("Song");
        ASSERT_TRUE(WaitUntil([&] { return !media.service.Artwork().isNull(); })) << source.width();
        EXPECT_EQ(media.service.Artwork().size(), kept) << source.width() << "x" << source.height();
    }
}
