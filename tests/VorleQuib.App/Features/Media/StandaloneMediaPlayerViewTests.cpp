/*
 * Runs the real player view, lyrics loader, mixer and layout model together, with a fake player, a
 * fake lyrics source and an empty mixer beneath them. Player builds the whole set around one "mpv"
 * session and returns with "Song" playing and the view shown and laid out. The tests then change
 * the track, the settings, the visibility or the model and look at what the view, the loader or
 * the clipboard makes of it. Looking up a track's page goes to a local server, and the lyrics
 * column is also tested by itself with set positions.
 */
#include "VorleQuib.App/Features/Media/LyricsColumn.h"
#include "VorleQuib.App/Features/Media/Mixer/AppMixerService.h"
#include "VorleQuib.App/Features/Media/Service/MediaService.h"
#include "VorleQuib.App/Features/Media/SessionDoubles.h"
#include "VorleQuib.App/Features/Media/SoloPlayerModel.h"
#include "VorleQuib.App/Features/Media/StandaloneMediaPlayerView.h"
#include "VorleQuib.App/Features/Media/TrackLinkService.h"
#include "VorleQuib.Core/Media/LyricsLookup.h"
#include "VorleQuib.Core/Net/ServiceAddresses.h"
#include "VorleQuib.Platform/Audio/AudioSessions.h"
#include "VorleQuib.Ui/Fixtures.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include "support/LoopbackServer.h"
#include "support/Support.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace VorleQuib;
using Testing::FakeManager;
using Testing::FakeSession;

namespace {

/// Every lookup finds the same two lines at 1 s and 2 s.
class CountingLyrics final : public ILyricsProvider {
public:
    std::stop_source GetLyrics(QObject& owner, const LyricsQuery& query, Done done) override
    {
        // Recorded before the answer, so the length of the list is the number of lookups that got
        // past the loader's cache.
        Asked.push_back(query.Title);
        auto lyrics = std::make_shared<const SyncedLyrics>(LrcParser::Parse("[00:01.00]One\n[00:02.00]Two"));
        // Answered on a later turn, as a real lookup would be. With the owner as context, nothing
        // is called once the owner is gone.
        QTimer::singleShot(0, &owner, [done, lyrics] {
            done(LyricsLookupResult{LyricsLookupKind::Synced, lyrics}, {});
        });
        // This stop source is tied to nothing: asking it to stop does not hold the answer back.
        return {};
    }
    std::vector<QString> Asked;
};

// Reports no sessions at all, so the mixer has no rows and an open drawer shows its one empty
// line.
class NoSessions final : public AudioSessions {
public:
    AudioSessionsReading Read() override { return {}; }
    int SetSessionVolumes(const std::function<bool(std::int32_t)>&, double) override { return 0; }
    void SetOutputVolume(double) override {}
    std::optional<std::int64_t> ProcessStartTime(std::int32_t) override { return std::nullopt; }
    std::optional<ProcessDescription> DescribeProcess(std::int32_t) override { return std::nullopt; }
};

// The order of the members matters: the room comes after everything its view is built on, so it is
// destroyed before them.
struct Player {
    MediaService service;
    std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>("mpv");
    // The loader takes ownership in the next member's initialiser. This pointer is kept to read
    // `Asked` and has to be declared before the loader.
    CountingLyrics* lyrics = new CountingLyrics;
    LyricsLoader loader{std::unique_ptr<ILyricsProvider>(lyrics), [] { return std::optional(200.0); }};
    AppMixerService mixer{std::make_shared<NoSessions>()};
    int layouts = 0;
    SoloPlayerModel model{[this] { return int(mixer.Rows().size()); }, [this] { ++layouts; }};
    Testing::Room room{QSizeF(700, 400)};
    StandaloneMediaPlayerView* view = nullptr;

    explicit Player(MediaWidgetSettings settings = {}, bool isWorkspace = true)
    {
        auto manager = std::make_unique<FakeManager>();
        // Filled directly instead of through Set: nobody is connected to the manager yet, so a
        // signal would reach no one.
        manager->List = {session};
        service.Use(std::move(manager));
        service.ApplySettings(settings);
        session->Properties.Artist = "Singer";
        // The track is published before the view is built, so the view starts out with something
        // to show.
        Play("Song");
        view = &room.Root->Add<StandaloneMediaPlayerView>(service, isWorkspace, model, loader, mixer);
        view->OnVisibleChanged(true);
        room.Layout();
    }
    void Play(const QString& title)
    {
        session->Play(title);
        // Returns only when the service shows the title or the wait has failed, so callers can
        // check what follows from the track right away. An empty title waits for the track to lose
        // its title.
        EXPECT_TRUE(WaitUntil([&] { return service.Track().Title == title; })) << title.toStdString();
    }
};

} // namespace

TEST(StandaloneMediaPlayerView, AsksForTheLyricsAgainWhenATrackReturnsAfterNothingPlayed)
{
    Player player;
    ASSERT_TRUE(WaitUntil([&] { return player.loader.Status() == LyricsStatus::Synced; }));
    ASSERT_EQ(player.lyrics->Asked.size(), 1u);

    // The player stops publishing a title for a moment, then shows the same track again.
    player.Play("");
    // The loader has to fall back to Idle together with the track, with no wait in between. If it
    // stayed at Synced, the return of the same track would not look like a change.
    EXPECT_EQ(player.loader.Status(), LyricsStatus::Idle);
    player.Play("Song");
    EXPECT_TRUE(WaitUntil([&] { return player.loader.Status() == LyricsStatus::Synced; }))
        << "an open column would spin for good";
    EXPECT_EQ(player.lyrics->Asked.size(), 1u) << "the found lyrics come from the cache";

    // Hidden players ask for nothing.
    player.view->OnVisibleChanged(false);
    player.Play("Other");
    // Gives a lookup that was wrongly queued the chance to show up in the count.
    RunPendingEvents();
    EXPECT_EQ(player.lyrics->Asked.size(), 1u);
    // Showing the view has to make up for the track change it sat out, which brings the second
    // lookup.
    player.view->OnVisibleChanged(true);
    EXPECT_TRUE(WaitUntil([&] { return player.lyrics->Asked.size() == 2u; }));
}

TEST(StandaloneMediaPlayerView, MakesRoomForTheLyricsBesideOrOverThePlayer)
{
    Player player(MediaWidgetSettings{.ShowPlaybackProgress = false}, false);
    StandaloneMediaPlayerView& view = *player.view;
    EXPECT_EQ(view.Width(), 400);
    EXPECT_EQ(view.Height(), 128) << "the lone widget follows the progress setting";
    EXPECT_FALSE(view.Action().IsCollapsed());

    player.model.ToggleLyrics();
    player.room.Layout();
    ASSERT_NE(view.Lyrics(), nullptr);
    EXPECT_EQ(view.Width(), 643);
    // Side by side, the column takes 340 of the 643. Expanded, it takes the whole width and lies
    // over the player.
    EXPECT_EQ(view.Lyrics()->Width(), 340);
    EXPECT_TRUE(view.Action().IsCollapsed());

    player.model.ToggleLyricsExpanded();
    EXPECT_EQ(view.Lyrics()->Width(), 643);
    player.model.ToggleLyrics();
    // The column goes away with the lyrics, so it is fetched from the view at each use and never
    // held across a toggle.
    EXPECT_EQ(view.Lyrics(), nullptr);
    EXPECT_EQ(view.Width(), 400);

    // Switching the lyrics off closes them.
    player.model.ToggleLyrics();
    player.service.ApplySettings({.ShowLyrics = false});
    EXPECT_FALSE(player.model.LyricsShown());

    // The drawer opens only while shown, and hiding closes it for every player.
    player.model.ToggleSoundDrawer();
    EXPECT_TRUE(view.IsDrawerShown());
    // No rows: one line of 56 plus the drawer's fixed 46 make 102, so 128 grows to 230.
    EXPECT_EQ(view.Height(), 128 + 56 + 46);
    view.OnVisibleChanged(false);
    EXPECT_FALSE(player.model.SoundDrawerOpen());
    EXPECT_FALSE(view.IsDrawerShown());
}

TEST(StandaloneMediaPlayerView, CopiesTheTracksPageAndForgetsACopyOfAnOldTrack)
{
    LoopbackServer server;
    // The delay keeps the lookup open long enough to see the Resolving state and, further down, to
    // change the track in the middle of it.
    server.Answer("/search", {.Body = R"({"results":[{"trackName":"Song","artistName":"Singer",
                                          "trackViewUrl":"https://catalogue.example/song"}]})",
                              .Delay = 300ms});
    // The catalogue has to point at the local server before the first tap starts a lookup.
    ServiceAddresses().AddDefault(TrackLinkService::CatalogueName, server.Address());
    ServiceAddresses().AddDefault(TrackLinkService::SpotifyName, QUrl("https://player.example"));
    ServiceAddresses().AddDefault(TrackLinkService::WebSearchName, QUrl("https://web.example"));
    Player player({.SoloAction = SoloMediaAction::CopyLink});
    StandaloneMediaPlayerView::AuxiliaryButton& button = player.view->Action();
    // Raises the event directly, without pointer input or hit testing.
    const auto tap = [&] {
        TapArgs args;
        button.Tapped.Raise(args);
    };
    EXPECT_EQ(button.Glyph(), Glyphs::Link);

    tap();
    EXPECT_EQ(player.view->CopyState(), LinkCopyState::Resolving);
    EXPECT_FALSE(button.IsEnabled());
    ASSERT_TRUE(WaitUntil([&] { return player.view->CopyState() == LinkCopyState::Copied; }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://catalogue.example/song");
    EXPECT_EQ(button.Glyph(), Glyphs::CheckMark);
    EXPECT_TRUE(WaitUntil([&] { return player.view->CopyState() == LinkCopyState::Idle; }));

    // A new track while resolving: back to the link at once, and the late page is not copied.
    QGuiApplication::clipboard()->setText("before");
    tap();
    player.Play("Next");
    EXPECT_EQ(player.view->CopyState(), LinkCopyState::Idle);
    EXPECT_EQ(button.Glyph(), Glyphs::Link);
    // Makes sure that the second lookup really reached the server. Otherwise the check below would
    // pass because there was nothing to copy.
    ASSERT_TRUE(WaitUntil([&] { return server.Count("/search") == 2; }));
    // Here the wait is meant to run out. One second is well beyond the server's 300 ms, so a late
    // answer would have arrived by then.
    EXPECT_FALSE(WaitUntil([&] { return QGuiApplication::clipboard()->text() != "before"; }, 1s));
}

TEST(LyricsColumn, CentresTheCurrentLineAndGlidesToTheNext)
{
    Player player;
    ASSERT_TRUE(WaitUntil([&] { return player.loader.Status() == LyricsStatus::Synced; }));
    // Copies the shown lines into a plain map by index, so that one comparison covers which lines
    // are there and what they say. Index -1 is the note that stands before the first line.
    const auto texts = [](const LyricsColumn& column) {
        std::map<int, QString> shown;
        for (const auto& [index, block] : column.ShownLines())
            shown.emplace(index, block->Text());
        return shown;
    };
    const QString note = QString::fromUtf8("\u266A");

    // The lines start at 1 s and 2 s, and the first becomes current 0.25 s early, from 0.75 s on.
    // At 0.2 s the note is current, at 0.8 s the first line is.
    player.service.Seek(0.2);
    LyricsColumn& column = player.room.Root->Add<LyricsColumn>(player.service, player.loader, 174, [] {});
    column.Resize(340, 174);
    player.room.Layout();
    EXPECT_EQ(texts(column), (std::map<int, QString>{{-1, note}, {0, "One"}, {1, "Two"}}));
    const TextBlock* before = column.ShownLines().at(-1);
    EXPECT_DOUBLE_EQ(before->Opacity(), 1) << "before the first line the note is current";
    EXPECT_FALSE(column.IsMoving()) << "a first showing is built in place";

    // The first line becomes current a quarter of a second early; the note leaves gliding.
    player.service.Seek(0.8);
    // Called directly, so the move has begun when the next line looks for it.
    column.RenderLines();
    EXPECT_TRUE(column.IsMoving());
    EXPECT_TRUE(WaitUntil([&] { return !column.IsMoving(); }));
    EXPECT_EQ(texts(column), (std::map<int, QString>{{0, "One"}, {1, "Two"}}));
    // Looked up only after the glide. `before` is not used any more, as its line has left the
    // column.
    const TextBlock* current = column.ShownLines().at(0);
    EXPECT_DOUBLE_EQ(current->Opacity(), 1);
    // The middle of the text, its offset plus half its height, has to lie at 87, the middle of the
    // 174-high column, give or take 1.
    EXPECT_NEAR(current->TranslationY() + current->DesiredSize().height() / 2, 174.0 / 2, 1);

    // A column outside the live tree settles at once.
    player.room.Root->Remove(column);
    player.service.Seek(0.2);
    column.RenderLines();
    EXPECT_FALSE(column.IsMoving());
    // Going back to 0.2 s brings the note back beside both lines.
    EXPECT_EQ(texts(column).size(), 3u);
}
