/*
 * Drives the focus-music player without a web engine. The factory it is given only queues page
 * requests, and the test completes them oldest first, with a recording page or with a failure.
 * What the player asks of a page lands in that page's lists, while the page's reports and crashes
 * are raised by hand as signals. Together the tests cover reuse of a page for a new source, pages
 * that arrive when no longer wanted, errors with retries, and which commands reach the page in
 * which state.
 */
#include "VorleQuib.App/Features/Timers/FocusMusicPlayer.h"
#include "VorleQuib.Core/Timers/FocusMusicPage.h"
#include "support/Support.h"

#include <gtest/gtest.h>

#include <QPointer>

using namespace VorleQuib;

namespace {

/// A page that records what the player asks of it.
class RecordingPage final : public HiddenWebPage {
public:
    void Show(const QString& html) override { Shown << html; }
    void Run(const QString& script) override { Scripts << script; }
    void Close() override { Closed = true; }

    void Post(const QString& json) { emit MessageReceived(json); }
    void Crash() { emit ProcessFailed(); }

    QStringList Shown;
    QStringList Scripts;
    // Read through a QPointer after the player has let the page go, so the page object must
    // outlive the call to Close; if it were deleted at once, the pointer would be null.
    bool Closed = false;
};

/// Hands out pages when the test says so, as a browser that takes its time.
struct Browser {
    struct Pending {
        QPointer<QObject> Owner;
        HiddenWebPage::Created Done;
    };

    FocusMusicPlayer::PageFactory Factory()
    {
        // Keeps the callback instead of calling it, so Activate returns while no page exists yet.
        // The lambda holds this Browser by pointer, which is why the tests declare the browser
        // before the player.
        return [this](const HiddenWebPageOptions& options, QObject* owner, HiddenWebPage::Created done) {
            Options = options;
            pending.push_back({owner, std::move(done)});
        };
    }

    /// Completes the oldest creation; the page, or nothing when it failed.
    QPointer<RecordingPage> Finish(const QString& failure = {})
    {
        // Needs a pending request, as front on an empty vector is undefined. The entry is taken
        // out before its callback runs, so a request made from inside the callback can join the
        // queue without disturbing this one.
        Pending next = std::move(pending.front());
        pending.erase(pending.begin());
        if (!failure.isEmpty()) {
            next.Done(nullptr, failure);
            return nullptr;
        }
        auto page = std::make_unique<RecordingPage>();
        // Taken before the move, which leaves the unique pointer null. Ownership goes to the
        // callback, and the QPointer turns null if the page is destroyed.
        QPointer<RecordingPage> kept = page.get();
        next.Done(std::move(page), {});
        return kept;
    }

    std::vector<Pending> pending;
    HiddenWebPageOptions Options;
};

const YouTubePlaybackSource A = YouTubePlaybackSource::Video(QStringLiteral("AAA"));
const YouTubePlaybackSource B = YouTubePlaybackSource::Video(QStringLiteral("BBB"));
// State 1 is read as playing, and the time of 3 is the position the crash test expects to survive.
const QString Playing = QStringLiteral(
    R"({"type":"state","state":1,"currentTime":3,"duration":60,"videoID":"AAA","playlistIndex":0,"playlistCount":0})");

} // namespace

TEST(FocusMusicPlayer, LoadsOnceForEqualSourcesAndServesThePage)
{
    FocusMusicPage::AddDefaults();
    Browser browser;
    FocusMusicPlayer player(browser.Factory(), QStringLiteral("/profile"));
    int changes = 0;
    QObject::connect(&player, &FocusMusicPlayer::Changed, [&] { ++changes; });

    player.Activate(A);
    EXPECT_EQ(browser.Options.PageAddress, FocusMusicPage::PageAddress);
    EXPECT_EQ(browser.Options.UserDataFolder, QStringLiteral("/profile"));
    EXPECT_TRUE(browser.Options.BrowserArguments.contains(
        QStringLiteral("--autoplay-policy=no-user-gesture-required")));
    // The video id comes from the source itself, before any page has been delivered or has
    // reported.
    EXPECT_EQ(player.State().VideoId, QStringLiteral("AAA"));
    QPointer<RecordingPage> page = browser.Finish();
    ASSERT_EQ(page->Shown.size(), 1);
    EXPECT_EQ(page->Shown[0], FocusMusicPage::Html(A));

    page->Post(Playing);
    EXPECT_TRUE(player.State().IsPlaying);
    // Counted after the first report, since activating and starting to play may raise changes of
    // their own.
    const int before = changes;
    page->Post(Playing);
    EXPECT_EQ(changes, before) << "an equal state raises nothing";
    // Built anew instead of passing A again, so the match has to rest on equal content.
    player.Activate(YouTubePlaybackSource::Video(QStringLiteral("AAA")));
    EXPECT_TRUE(browser.pending.empty());
    EXPECT_TRUE(player.State().IsPlaying) << "an equal source keeps the state";

    // Another source goes to the page that is there.
    player.Activate(B);
    EXPECT_TRUE(browser.pending.empty());
    ASSERT_EQ(page->Shown.size(), 2);
    EXPECT_EQ(page->Shown[1], FocusMusicPage::Html(B));
    // What the page reported for the old source no longer counts; the player is not ready until
    // the page reports again.
    EXPECT_FALSE(player.State().IsReady);
}

TEST(FocusMusicPlayer, ClosesPagesThatArriveTooLate)
{
    Browser browser;
    FocusMusicPlayer player(browser.Factory(), {});
    player.Activate(A);
    player.Activate(B);
    // With no page to reuse yet, the second source asks for its own. The first request is then
    // outdated, and it is the one completed first.
    ASSERT_EQ(browser.pending.size(), 2u);
    QPointer<RecordingPage> late = browser.Finish();
    EXPECT_TRUE(late->Closed);
    QPointer<RecordingPage> current = browser.Finish();
    EXPECT_FALSE(current->Closed);
    late->Post(Playing);
    EXPECT_FALSE(player.State().IsReady) << "only the current page speaks";
    current->Post(QStringLiteral(R"({"type":"ready"})"));
    EXPECT_TRUE(player.State().IsReady);

    // Stopped while a page is being made: it is closed when it comes, and nothing changes.
    player.Stop();
    EXPECT_TRUE(current->Closed);
    player.Activate(A);
    player.Stop();
    QPointer<RecordingPage> afterStop = browser.Finish();
    EXPECT_TRUE(afterStop->Closed);
    EXPECT_EQ(player.State(), FocusMusicState{});
    EXPECT_FALSE(player.HasPage());
}

TEST(FocusMusicPlayer, ShowsFailuresAndRetriesWithANewPage)
{
    Browser browser;
    FocusMusicPlayer player(browser.Factory(), {});
    LogCapture log;
    player.Activate(A);
    browser.Finish(QStringLiteral("no runtime"));
    EXPECT_TRUE(log.Contains(
        QStringLiteral("focus music: %1 failed to start: no runtime").arg(HiddenWebPage::EngineName())));
    EXPECT_TRUE(player.State().HasError);

    player.Retry();
    // The error goes as soon as the retry begins, before the new page arrives.
    EXPECT_FALSE(player.State().HasError);
    QPointer<RecordingPage> page = browser.Finish();
    page->Post(Playing);
    page->Crash();
    EXPECT_TRUE(player.State().HasError);
    // A crash adds the error but keeps the last reported position.
    EXPECT_EQ(player.State().CurrentTime, 3);
    player.Retry();
    EXPECT_TRUE(page->Closed);
    // A crashed page is not reused, unlike a working one: the retry closes it and queues one new
    // request.
    EXPECT_EQ(browser.pending.size(), 1u);

    // A failure after a stop is only logged.
    player.Stop();
    browser.Finish(QStringLiteral("late"));
    EXPECT_TRUE(log.Contains(QStringLiteral("late")));
    EXPECT_FALSE(player.State().HasError);
}

TEST(FocusMusicPlayer, SendsCommandsOnlyWhereTheyCanWork)
{
    Browser browser;
    FocusMusicPlayer player(browser.Factory(), {});
    // The first call comes before any source, and the next commands before the page exists. They
    // are dropped, not queued, as the empty script list further down shows.
    player.TogglePlayback();
    player.Activate(A);
    player.Next();
    player.Seek(0.5);
    QPointer<RecordingPage> page = browser.Finish();

    player.Seek(0.5);
    player.Next();
    player.Previous();
    EXPECT_TRUE(page->Scripts.isEmpty()) << "no length to seek in, no items to skip to";

    page->Post(QStringLiteral(
        R"({"type":"state","state":1,"currentTime":3,"duration":60,"videoID":"AAA","playlistIndex":0,"playlistCount":2})"));
    // The last report said playing, so the toggle sends a pause. Skipping does not move the stored
    // index, which changes only with a report.
    player.TogglePlayback();
    player.Next();
    player.Previous();
    player.Seek(0.5);
    ASSERT_EQ(page->Scripts.size(), 4);
    EXPECT_EQ(page->Scripts[0], FocusMusicPage::Guarded(QStringLiteral("player.pauseVideo();")));
    EXPECT_EQ(page->Scripts[1], FocusMusicPage::Guarded(QStringLiteral("player.nextVideo();")));
    EXPECT_EQ(page->Scripts[2], FocusMusicPage::Guarded(QStringLiteral("player.previousVideo();")));
    // The seek takes a fraction and the reported length: 0.5 of 60 seconds.
    EXPECT_EQ(page->Scripts[3], FocusMusicPage::SeekScript(0.5, 60));
    EXPECT_TRUE(player.State().IsPlaying) << "commands wait for the page's report";

    // Valid JSON, but a bare string where an object is expected: the message is ignored and the
    // state stays as it was.
    page->Post(QStringLiteral(R"("state")"));
    EXPECT_TRUE(player.State().IsPlaying);
}
