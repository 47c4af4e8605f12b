/*
 * Covers focus music from the link a user pastes to the state shown while it plays. A link is
 * parsed into a source with a video id, a playlist id or both; the timer settings pick the active
 * playlist; the source writes the player's configuration, which goes into an HTML page. Messages
 * from that page then turn one state into the next, and small guarded scripts steer the player.
 * Service addresses are shared by the whole process, so a test that overrides one has to put it
 * back.
 */
#include "VorleQuib.Core/Json/Json.h"
#include "VorleQuib.Core/Net/ServiceAddresses.h"
#include "VorleQuib.Core/Timers/FocusMusicPage.h"
#include "VorleQuib.Core/Timers/FocusMusicPlaylist.h"
#include "VorleQuib.Core/Timers/FocusMusicState.h"
#include "VorleQuib.Core/Timers/TimerWidgetSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace VorleQuib;

namespace {

// Turns a missing value into visible text, so that a failure shows it and it can't pass for an
// empty string.
QString Text(const std::optional<QString>& value)
{
    return value.value_or(QStringLiteral("<none>"));
}

} // namespace

TEST(YouTubePlaybackSource, ParsesTheServicesLinksAndNothingElse)
{
    const QString longId(129, u'a');
    // A null id must be absent from the source, and two nulls mean that the link is refused. The
    // first v wins, "%41BC" is decoded to "ABC", and stray separators are skipped. Scheme and host
    // ignore case, while path and parameter names do not, so "/EMBED/" and "V=" fail.
    // "videoseries" is a fixed word of embed links, not a video id. An id in the path wins over a
    // v parameter, even a bad one.
    const struct {
        const char* link;
        const char* video;
        const char* playlist;
    } cases[] = {
        {"  youtu.be/ABC  ", "ABC", nullptr},
        {"https://youtu.be/ABC?list=PL1", "ABC", "PL1"},
        {"https://www.youtube.com/watch?v=ABC&list=PL1", "ABC", "PL1"},
        {"https://m.youtube.com/watch?list=PL1&v=ABC", "ABC", "PL1"},
        {"https://music.youtube.com/watch?v=ABC&v=XYZ", "ABC", nullptr},
        {"youtube.com/watch?v=%41BC", "ABC", nullptr},
        {"https://www.youtube.com/watch??&&v=ABC&=x&list", "ABC", nullptr},
        {"https://www.youtube.com/playlist?list=PL1", nullptr, "PL1"},
        {"https://www.youtube.com/embed/videoseries?list=PL1", nullptr, "PL1"},
        {"https://www.youtube.com/embed/ABC", "ABC", nullptr},
        {"https://www.youtube.com/shorts/ABC", "ABC", nullptr},
        {"HTTP://WWW.YOUTUBE.COM:8080/live/ABC", "ABC", nullptr},
        {"https://www.youtube.com/watch?v=a.b/embed", nullptr, nullptr},
        {"https://www.youtube.com/embed/ABC?v=bad+id", "ABC", nullptr},
        {"https://www.youtube.com/EMBED/ABC", nullptr, nullptr},
        {"https://www.youtube.com/watch?V=ABC", nullptr, nullptr},
        {"ftp://www.youtube.com/watch?v=ABC", nullptr, nullptr},
        {"mailto:someone@youtube.com", nullptr, nullptr},
        {"https://notyoutube.com/watch?v=ABC", nullptr, nullptr},
        {"https://example.com/watch?v=ABC", nullptr, nullptr},
        {"   ", nullptr, nullptr},
    };
    for (const auto& [link, video, playlist] : cases) {
        const auto source = YouTubePlaybackSource::Parse(QString::fromUtf8(link));
        if (!video && !playlist) {
            EXPECT_FALSE(source) << link;
            continue;
        }
        // ASSERT ends the test here, as the lines below dereference the source.
        ASSERT_TRUE(source) << link;
        EXPECT_EQ(Text(source->VideoId()), video ? QString::fromUtf8(video) : QStringLiteral("<none>")) << link;
        EXPECT_EQ(Text(source->PlaylistId()), playlist ? QString::fromUtf8(playlist) : QStringLiteral("<none>"))
            << link;
    }
    // An id may have 128 characters; 129 are refused, not cut.
    EXPECT_FALSE(YouTubePlaybackSource::Parse(QStringLiteral("https://youtu.be/") + longId));
    EXPECT_TRUE(YouTubePlaybackSource::Parse(QStringLiteral("https://youtu.be/") + longId.left(128)));
}

TEST(YouTubePlaybackSource, RefusesABadVideoIdAndKeysByBothIds)
{
    for (const char* id : {"", "has blank", "a.b"})
        EXPECT_THROW(YouTubePlaybackSource::Video(QString::fromUtf8(id)), std::invalid_argument) << id;
    // The bar is written even when one id is missing, so a video and a playlist with the same id
    // get different keys.
    EXPECT_EQ(YouTubePlaybackSource::Video(QStringLiteral("ABC")).CacheKey(), QStringLiteral("ABC|"));
    const auto playlist = YouTubePlaybackSource::Parse(QStringLiteral("youtube.com/playlist?list=PL1"));
    EXPECT_EQ(playlist->CacheKey(), QStringLiteral("|PL1"));
    EXPECT_EQ(*YouTubePlaybackSource::Parse(QStringLiteral("youtu.be/ABC")),
              YouTubePlaybackSource::Video(QStringLiteral("ABC")));
}

TEST(YouTubePlaybackSource, WritesThePlayerConfigurationInItsOrder)
{
    // Comes before any configuration is built, here and in the page test, so either test can run
    // alone.
    FocusMusicPage::AddDefaults();
    // The text is compared as a whole, so the order of the keys matters as much as their values.
    const QString vars =
        QStringLiteral(R"("autoplay":1,"controls":0,"enablejsapi":1,"fs":0,"iv_load_policy":3,)"
                       R"("playsinline":1,"rel":0,"origin":")") +
        FocusMusicPage::PageOrigin + u'"';
    const QString host = QStringLiteral(R"({"host":"https://www.youtube-nocookie.com","playerVars":{)");
    // The player repeats a single video only if it is also given as its own playlist, hence the id
    // appears twice.
    EXPECT_EQ(YouTubePlaybackSource::Video(QStringLiteral("ABC")).PlayerConfiguration(),
              host + vars + QStringLiteral(R"(,"loop":1,"playlist":"ABC"},"videoId":"ABC"})"));
    EXPECT_EQ(YouTubePlaybackSource::Parse(QStringLiteral("youtu.be/ABC?list=PL1"))->PlayerConfiguration(),
              host + vars + QStringLiteral(R"(,"listType":"playlist","list":"PL1"},"videoId":"ABC"})"));
    // Without a video the videoId key is left out altogether, not written as null or empty.
    EXPECT_EQ(
        YouTubePlaybackSource::Parse(QStringLiteral("youtube.com/playlist?list=PL1"))->PlayerConfiguration(),
        host + vars + QStringLiteral(R"(,"listType":"playlist","list":"PL1"}})"));

    // The player's origin is a service address like the others.
    ServiceAddresses().ApplyOverrides(Json::Parse(R"({"videoPlayer":"http://127.0.0.1:8080/"})"));
    // The slash at the end of the override is gone, since the host must be a bare origin.
    EXPECT_TRUE(YouTubePlaybackSource::Video(QStringLiteral("ABC"))
                    .PlayerConfiguration()
                    .startsWith(QStringLiteral(R"({"host":"http://127.0.0.1:8080","playerVars")")));
    // Restores the shared addresses for later tests. EXPECT does not end the test, so this line
    // runs even if the check above fails.
    ServiceAddresses().ApplyOverrides(Json::Parse("{}"));
}

TEST(FocusMusicPlaylist, FollowsTheTimerSettings)
{
    TimerWidgetSettings settings;
    // A custom link alone changes nothing: the built-in playlist stays active until the selection
    // says otherwise.
    settings.CustomFocusMusicURL = QStringLiteral("youtube.com/playlist?list=PL1");
    EXPECT_EQ(FocusMusicPlaylist::Active(settings), FocusMusicPlaylist::BrazilianLofi());
    EXPECT_EQ(FocusMusicPlaylist::BrazilianLofi().Id, QStringLiteral("brazilian-lofi"));
    EXPECT_EQ(Text(FocusMusicPlaylist::BrazilianLofi().Source.VideoId()), QStringLiteral("MadEqVeRFuM"));

    settings.FocusMusicSelection = TimerFocusMusicSelection::CustomYouTube;
    // The title is trimmed first and cut after that: two blanks, 100 letters and a blank leave
    // exactly 80 letters.
    settings.CustomFocusMusicTitle = QStringLiteral("  ") + QString(100, u't') + QStringLiteral(" ");
    auto custom = FocusMusicPlaylist::Active(settings);
    ASSERT_TRUE(custom);
    // The id is "custom-" followed by the source's cache key, here "|PL1", so it changes with the
    // link.
    EXPECT_EQ(custom->Id, QStringLiteral("custom-|PL1"));
    EXPECT_FALSE(custom->IsBuiltIn);
    EXPECT_EQ(Text(custom->CustomTitle), QString(80, u't'));

    settings.CustomFocusMusicTitle = QStringLiteral("   ");
    EXPECT_FALSE(FocusMusicPlaylist::Active(settings)->CustomTitle);
    settings.CustomFocusMusicURL = QStringLiteral("https://example.com/watch?v=ABC");
    // A custom link that can't be parsed gives no playlist at all, not the built-in one.
    EXPECT_FALSE(FocusMusicPlaylist::Active(settings));
}

TEST(FocusMusicState, FollowsThePagesMessages)
{
    // In the YouTube player API state 1 means playing and 2 paused. The count of 3.9 is cut to 3,
    // and 30 of 120 seconds give a progress of 0.25.
    FocusMusicState playing = FocusMusicState{}.After(
        QStringLiteral(R"({"type":"state","state":1,"currentTime":30,"duration":120,"videoID":"ABC",)"
                       R"("playlistIndex":1,"playlistCount":3.9})"));
    EXPECT_TRUE(playing.IsReady);
    EXPECT_TRUE(playing.IsPlaying);
    EXPECT_EQ(playing.CurrentTime, 30);
    EXPECT_EQ(playing.Progress(), 0.25);
    EXPECT_EQ(Text(playing.VideoId), QStringLiteral("ABC"));
    EXPECT_EQ(playing.PlaylistIndex, 1);
    EXPECT_EQ(playing.PlaylistCount, 3);
    EXPECT_TRUE(playing.CanSkip());

    // After returns a new state and leaves the old one alone, so playing can serve as the starting
    // point again below. An error ends playing and readiness but keeps time and duration; a later
    // ready message clears the error.
    const FocusMusicState failed = playing.After(QStringLiteral(R"({"type":"error","code":150})"));
    EXPECT_TRUE(failed.HasError);
    EXPECT_FALSE(failed.IsPlaying);
    EXPECT_FALSE(failed.IsReady);
    EXPECT_EQ(failed.CurrentTime, 30);
    EXPECT_EQ(failed.Duration, 120);
    const FocusMusicState ready = failed.After(QStringLiteral(R"({"type":"ready"})"));
    EXPECT_TRUE(ready.IsReady);
    EXPECT_FALSE(ready.HasError);

    // Bad fields are treated one by one: a time sent as a string becomes 0, an empty id keeps the
    // previous "ABC", and a count of 1e12 stops at the largest 32-bit integer.
    const FocusMusicState odd = playing.After(QStringLiteral(
        R"({"type":"state","state":2,"currentTime":"5","videoID":"","playlistCount":1e12,"duration":300})"));
    EXPECT_FALSE(odd.IsPlaying);
    EXPECT_EQ(odd.CurrentTime, 0);
    EXPECT_EQ(Text(odd.VideoId), QStringLiteral("ABC"));
    EXPECT_EQ(odd.PlaylistCount, 2147483647);
    // An id that would lead the thumbnail's address elsewhere on its host is not taken.
    for (const char* id : {"../../x", "ABC?size=1", "ABC#x", "A/B"})
        EXPECT_EQ(Text(playing.After(QString(R"({"type":"state","videoID":"%1"})").arg(id)).VideoId),
                  QStringLiteral("ABC"))
            << id;

    // Broken JSON, other JSON types and unknown message types leave the state exactly as it was.
    for (const char* message : {"not json", "[1]", R"("state")", R"({"type":3})", R"({"type":"other"})", "{}"})
        EXPECT_EQ(playing.After(QString::fromUtf8(message)), playing) << message;
}

TEST(FocusMusicState, ClampsProgressAndComparesNaN)
{
    FocusMusicState state;
    state.CurrentTime = 10;
    // Without a duration the progress is 0 instead of a division by zero. With 10 of 5 seconds the
    // quotient 2 is limited to 1.
    EXPECT_EQ(state.Progress(), 0);
    state.Duration = 5;
    EXPECT_EQ(state.Progress(), 1);
    FocusMusicState other = state;
    // NaN is unequal to itself, so a plain comparison would report a change for two states that
    // are alike. The other fields must still count, as the index shows.
    state.CurrentTime = other.CurrentTime = std::nan("");
    EXPECT_EQ(state, other);
    other.PlaylistIndex = 1;
    EXPECT_NE(state, other);
}

TEST(FocusMusicPage, BuildsThePageAndItsScripts)
{
    FocusMusicPage::AddDefaults();
    const QString page = FocusMusicPage::Html(YouTubePlaybackSource::Video(QStringLiteral("ABC")));
    // The placeholder must be replaced completely, or the page's script would see the bare name
    // instead of the configuration.
    EXPECT_FALSE(page.contains(QStringLiteral("__CONFIGURATION__")));
    EXPECT_TRUE(page.contains(YouTubePlaybackSource::Video(QStringLiteral("ABC")).PlayerConfiguration()));
    EXPECT_TRUE(page.contains(QStringLiteral("https://www.youtube.com/iframe_api")));
    EXPECT_TRUE(FocusMusicPage::PageAddress.startsWith(QStringLiteral("https://")));

    // A script may run before the player exists. Asking through window gives undefined then, where
    // the bare name would throw an error.
    const QString guard =
        QStringLiteral("if (window.player && typeof player.getPlayerState === 'function') { ");
    EXPECT_EQ(FocusMusicPage::Guarded(QStringLiteral("player.nextVideo();")),
              guard + QStringLiteral("player.nextVideo(); }"));
    // The fraction is limited to 0 to 1 before it is multiplied: 2 of 60 seconds gives 60 and -1
    // gives 0. Seconds have at most three decimals and no trailing zeros, so a third of 10 is
    // "3.333" and half of 181 is "90.5".
    const struct {
        double fraction, duration;
        const char* seconds;
    } seeks[] = {{0.5, 181, "90.5"}, {2, 60, "60"}, {1.0 / 3, 10, "3.333"}, {-1, 60, "0"}};
    for (const auto& [fraction, duration, seconds] : seeks)
        EXPECT_EQ(FocusMusicPage::SeekScript(fraction, duration), guard + QStringLiteral("player.seekTo(") +
                                                                      QString::fromUtf8(seconds) +
                                                                      QStringLiteral(", true); }"))
            << fraction;
    // The id becomes a path segment of this address, which is why the state takes no id with a
    // slash, "?" or "#".
    EXPECT_EQ(FocusMusicPage::Thumbnail(QStringLiteral("ABC")).toString(),
              QStringLiteral("https://i.ytimg.com/vi/ABC/hqdefault.jpg"));
}
