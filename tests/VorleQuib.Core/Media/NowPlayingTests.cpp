/*
 * Works out what the now-playing view shows: the track's name and key, the media session to
 * follow, the playback position at a given moment, and the resulting times, actions and sizes.
 * Sessions, clock readings and sizes are handed in as plain values, so no player or timer runs
 * behind the tests. The picker sees a track only through its key, which is how it notices that a
 * dismissed session has moved on.
 */
#include "VorleQuib.Core/Media/MediaProgress.h"
#include "VorleQuib.Core/Media/MediaSessionPicker.h"
#include "VorleQuib.Core/Media/MediaTrack.h"
#include "VorleQuib.Core/Media/MusicLayout.h"
#include "VorleQuib.Core/Media/PlaybackPosition.h"
#include "VorleQuib.Core/Media/SoloMedia.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace VorleQuib;

TEST(MediaTrack, DerivesNameKeyAndSubtitle)
{
    const MediaTrack track{"T", "", "A", "app"};
    // The key is app, title, artist and album. An empty artist keeps its place between the bars,
    // so an album cannot be mistaken for an artist.
    EXPECT_EQ(track.Key(), "app|T||A");
    EXPECT_EQ(track.Subtitle(), "A");
    // A blank title makes the track empty, even with an artist present.
    EXPECT_TRUE((MediaTrack{" ", "Artist", "", ""}.IsEmpty()));

    // The part after the exclamation mark is the name unless it is just "App" in any case; then
    // the package name between dot and underscore is used. An .exe ending is dropped in any case,
    // but a bare "exe" is a name.
    const struct {
        const char* id;
        const char* name;
    } cases[] = {
        {"Vendor.Player_1a2b!App", "Player"},
        {"Vendor.Player_1a2b!app", "Player"},
        {"Vendor.Player_1a2b!Tunes", "Tunes"},
        {"tool.EXE", "tool"},
        {"exe", "exe"},
        {"mpv", "mpv"},
    };
    for (const auto& [id, name] : cases)
        EXPECT_EQ(MediaTrack::AppNameOf(id), name) << id;
}

TEST(MediaTrack, KnowsBrowsers)
{
    // The id need not equal a browser's name; it may contain it, and case does not matter.
    for (const char* id : {"MSEdge", "chromium", "org.mozilla.firefox", "Arcade"})
        EXPECT_TRUE(MediaTrack::IsBrowserAppId(id)) << id;
    for (const char* id : {"mpv", "Spotify.exe", ""})
        EXPECT_FALSE(MediaTrack::IsBrowserAppId(id)) << id;
}

namespace {

// The members are filled as id, key, playing, time, unlike the parameter order. The default key
// marks a session that has a track; an empty one makes it unfit to be picked.
MediaSessionState State(const char* id, bool playing, std::optional<double> at = {}, const char* key = "k")
{
    return {id, key, playing, at};
}

} // namespace

TEST(MediaSessionPicker, PrefersPlayingThenCurrentThenRecent)
{
    const QHash<QString, QString> none;
    // Playing comes before the current session, that before the latest time, and list order
    // settles the rest. With a at 9 and b at 1, both playing, b still wins when it is current.
    const struct {
        const char* name;
        std::vector<MediaSessionState> sessions;
        std::optional<QString> current;
        bool hideBrowsers;
        std::optional<QString> expected;
    } cases[] = {
        {"playing beats recent pause", {State("a", false, 10), State("b", true)}, {}, false, "b"},
        {"tie goes to the first", {State("a", true, 5), State("b", true, 5)}, {}, false, "a"},
        {"current among playing", {State("a", true, 9), State("b", true, 1)}, "b", false, "b"},
        {"paused current loses to playing", {State("a", false), State("b", true)}, "a", false, "b"},
        {"paused current", {State("a", false, 9), State("b", false, 1)}, "b", false, "b"},
        {"most recent pause", {State("a", false, 1), State("b", false, 9)}, {}, false, "b"},
        {"first with a track", {State("a", false, {}, ""), State("b", false, {}, "k")}, {}, false, "b"},
        {"nothing with a track", {State("a", false, {}, "")}, {}, false, std::nullopt},
        {"no sessions", {}, {}, false, std::nullopt},
        {"browser hidden", {State("msedge", true)}, {}, true, std::nullopt},
        {"browser shown", {State("msedge", true)}, {}, false, "msedge"},
    };
    for (const auto& test : cases) {
        const auto picked = MediaSessionPicker::Pick({test.sessions, test.current, none, test.hideBrowsers});
        EXPECT_EQ(picked, test.expected) << test.name;
    }
}

TEST(MediaSessionPicker, KeepsADismissedSessionOutUntilItsTrackChanges)
{
    // The map goes from session id to the track key that was dismissed. Session a is playing and
    // current, so nothing but this entry lets the paused b win; once the key differs, the entry no
    // longer applies and a returns.
    const QHash<QString, QString> dismissed{{"a", "K"}};
    std::vector<MediaSessionState> sessions{{"a", "K", true, 5}, {"b", "L", false, 1}};
    EXPECT_EQ(MediaSessionPicker::Pick({sessions, "a", dismissed, false}), "b");
    sessions[0].TrackKey = "K2";
    EXPECT_EQ(MediaSessionPicker::Pick({sessions, "a", dismissed, false}), "a");
}

TEST(PlaybackPosition, ProjectsClampsAndSeeks)
{
    PlaybackPosition paused{.Position = 10, .SampledAt = 0, .IsPlaying = false, .Duration = 60};
    EXPECT_EQ(paused.At(100), 10);

    PlaybackPosition playing{.Position = 10, .SampledAt = 5, .IsPlaying = true, .Duration = 20, .Rate = 2};
    // 10 + (7 - 5) × 2 = 14. At 100 the sum would be 200, so it stops at the duration, 20.
    EXPECT_EQ(playing.At(7), 14);
    EXPECT_EQ(playing.At(100), 20);
    EXPECT_EQ(playing.At(0), 10) << "a clock before the sample does not go back";
    playing.Rate = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(playing.At(7), 12) << "an unknown rate counts as 1";

    EXPECT_FALSE(PlaybackPosition{}.CanSeek());
    // Without a duration the progress is 0, which avoids a division by zero.
    EXPECT_EQ(PlaybackPosition{}.ProgressAt(5), 0);
    // The target is held between 0 and the duration of 60. The second argument is the time of the
    // new sample, so at 3 the progress is 30 / 60.
    EXPECT_EQ(paused.SeekingTo(99, 3).Position, 60);
    EXPECT_EQ(paused.SeekingTo(-4, 3).Position, 0);
    EXPECT_EQ(paused.SeekingTo(30, 3).ProgressAt(3), 0.5);

    // The position counts from Start, so 1 - 2 is raised to 0. End equal to Start means no
    // duration, and a negative rate is replaced by 1.
    const auto timeline = PlaybackPosition::FromTimeline({.Start = 2, .End = 2, .Position = 1}, 4, true, -1);
    EXPECT_EQ(timeline.Position, 0);
    EXPECT_FALSE(timeline.HasDuration());
    EXPECT_EQ(timeline.Rate, 1);
    EXPECT_EQ(PlaybackPosition::FromTimeline({0, 180, 30}, 4, false, 1.5).Duration, 180);
}

TEST(MediaProgress, WritesTimes)
{
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "0:00"},   {59.99, "0:59"},         {61, "1:01"},        {754, "12:34"}, {3600, "60:00"},
        {-1, "--:--"}, {std::nan(""), "--:--"}, {INFINITY, "--:--"},
    };
    // Fractions are cut off, not rounded, so 59.99 stays at 0:59, and minutes run on past 59
    // instead of becoming hours.
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(MediaProgress::Format(seconds), text) << seconds;
    // The sign is the true minus U+2212, not a hyphen. A position past the end leaves 0 rather
    // than a negative time.
    EXPECT_EQ(MediaProgress::Remaining(70, 65), QChar(0x2212) + QString("0:00"));
    EXPECT_EQ(MediaProgress::Remaining(10, 70), QChar(0x2212) + QString("1:00"));
    EXPECT_EQ(MediaProgress::Remaining(10, std::nullopt), "--:--");
    EXPECT_EQ(MediaProgress::ProgressAt(150, 100), 1);
    EXPECT_EQ(MediaProgress::ProgressAt(5, 0), 0);
}

TEST(SoloMedia, CyclesRepeatAndOffersActions)
{
    EXPECT_EQ(SoloMedia::Next(SoloRepeatMode::Off), SoloRepeatMode::All);
    EXPECT_EQ(SoloMedia::Next(SoloRepeatMode::All), SoloRepeatMode::One);
    EXPECT_EQ(SoloMedia::Next(SoloRepeatMode::One), SoloRepeatMode::Off);
    const MediaCapabilities shuffleOnly{false, true, false};
    EXPECT_TRUE(SoloMedia::Supports(SoloMediaAction::Shuffle, shuffleOnly, {}));
    EXPECT_FALSE(SoloMedia::Supports(SoloMediaAction::RepeatTrack, shuffleOnly, {}));
    // Copying a link needs none of the player's capabilities, but it is refused for a browser.
    EXPECT_TRUE(SoloMedia::Supports(SoloMediaAction::CopyLink, {}, {"Song", "", "", "mpv"}));
    EXPECT_FALSE(SoloMedia::Supports(SoloMediaAction::CopyLink, {}, {"Song", "", "", "MSEdge"}));
    EXPECT_FALSE(SoloMedia::Supports(SoloMediaAction::Favorite, {true, true, true}, {"Song", "", "", "x"}));
}

TEST(MusicLayout, SizesTheViews)
{
    EXPECT_EQ(MusicLayout::Standalone(true, true, -5), (Size2{643, 174}));
    EXPECT_EQ(MusicLayout::Standalone(false, false, 40), (Size2{400, 168}));
    EXPECT_EQ(MusicLayout::MixerListHeight(0, false), 56);
    // Five rows would need 180. The list stops at four rows, 144, or with the flag set at three
    // rows plus 28, 136.
    EXPECT_EQ(MusicLayout::MixerListHeight(5, true), 3 * 36 + 28);
    EXPECT_EQ(MusicLayout::MixerListHeight(5, false), 4 * 36);
    EXPECT_EQ(MusicLayout::ProgressBarHeight(true, true), 7);
    EXPECT_EQ(MusicLayout::ProgressBarHeight(false, false), 8);
}
