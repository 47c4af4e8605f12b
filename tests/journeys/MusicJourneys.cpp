// The Music workspace as a person uses it: a real player's track with its synced lyrics from a loopback server
// beside the player, a seek that moves the lyrics along, the failure state of a broken service, and the copied
// link of the track.

#include "ActivityJourney.h"
#include "support/Journey.h"
#include "support/LoopbackServer.h"
#include "support/Pactl.h"
#include "support/PanelJourney.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace VorleQuib;
using Testing::LogOf;
using Testing::SettledScreenshot;

namespace {

/// Ten minutes of tone under a title of its own, written by ffmpeg.
QString LongTone(const QTemporaryDir& home, const QString& title, int frequency)
{
    const QString file = home.filePath(title + ".ogg");
    EXPECT_EQ(
        QProcess::execute("ffmpeg", {"-loglevel", "error", "-f", "lavfi", "-i",
                                     QString("sine=frequency=%1:sample_rate=8000:duration=600").arg(frequency),
                                     "-metadata", "title=" + title, file}),
        0);
    return file;
}

/// mpv playing the files in turn, publishing its session over MPRIS.
class FilePlayer {
public:
    explicit FilePlayer(const QStringList& files)
    {
        player_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        player_.start("mpv", QStringList{"--no-config", "--script=/etc/mpv/scripts/mpris.so", "--ao=pulse",
                                         "--no-video", "--really-quiet"} +
                                 files);
        EXPECT_TRUE(player_.waitForStarted());
    }
    ~FilePlayer()
    {
        player_.terminate();
        player_.waitForFinished(5000);
    }

private:
    QProcess player_;
};

/// A line every two seconds for the whole ten minutes: "Line 0" at 0:00, "Line 150" at 5:00.
QByteArray EveryTwoSeconds()
{
    QString lrc;
    for (int line = 0; line < 300; ++line)
        lrc += QString("[%1:%2.00]Line %3\\n")
                   .arg(line * 2 / 60, 2, 10, QChar('0'))
                   .arg(line * 2 % 60, 2, 10, QChar('0'))
                   .arg(line);
    return (R"({"trackName":"Lyric Tone","syncedLyrics":")" + lrc + R"("})").toUtf8();
}

/// The number of the lyric line that the screen shows brightest, which is the one in the column's middle.
int CentredLine(Journey& journey, const QRect& column)
{
    int best = -1;
    int distance = 1 << 30;
    for (const AccessibleElement& element : journey.Elements()) {
        if (!element.Name.startsWith("Line ") || !column.contains(element.Bounds.center()))
            continue;
        const int from = qAbs(element.Bounds.center().y() - column.center().y());
        if (from < distance) {
            distance = from;
            best = element.Name.mid(5).toInt();
        }
    }
    return best;
}

/// The volume in percent of the player's stream, as the sound server lists it; -1 while it has none.
int StreamVolume(const QString& application)
{
    QProcess list;
    list.start("pactl", {"list", "sink-inputs"});
    list.waitForFinished(5000);
    int volume = -1;
    for (const QString& block : QString::fromUtf8(list.readAllStandardOutput()).split("Sink Input #")) {
        if (!block.contains("application.name = \"" + application + "\""))
            continue;
        const QRegularExpressionMatch match = QRegularExpression(R"(Volume: [^\n]*?(\d+)%)").match(block);
        if (match.hasMatch())
            volume = match.captured(1).toInt();
    }
    return volume;
}

/// The heights in pixels of the spectrum's six bars, the last six bright runs of columns on the row of `title`.
std::vector<int> BarHeights(const QImage& screen, const QRect& title)
{
    std::vector<int> runs;
    bool inRun = false;
    for (int x = title.left(); x < screen.width(); ++x) {
        int height = 0;
        for (int y = title.center().y() - 16; y <= title.center().y() + 16; ++y)
            height += qGray(screen.pixel(x, y)) > 180;
        if (height > 0 && !inRun)
            runs.push_back(0);
        if (height > 0)
            runs.back() = std::max(runs.back(), height);
        inRun = height > 0;
    }
    if (runs.size() > 6)
        runs.erase(runs.begin(), runs.end() - 6);
    return runs;
}

/// The number of recording streams the sound server serves.
int RecordingStreams()
{
    return int(Pactl({"list", "short", "source-outputs"}).split('\n', Qt::SkipEmptyParts).size());
}

QString MusicSettings(const LoopbackServer& server, const QString& extra = {})
{
    const QString base = server.Address().toString();
    return QString(R"("openingWorkspace": "music",
                      "serviceAddresses": {"lyrics": "%1", "musicCatalogue": "%1",
                                           "musicWebSearch": "https://music.example"}%2)")
        .arg(base, extra);
}

} // namespace

TEST(Music, TheLyricsOpenBesideThePlayerFollowItAndShowAFailure)
{
    LoopbackServer server;
    server.Answer("/api/get", {.Body = EveryTwoSeconds()});
    const Testing::SeededData seeded(MusicSettings(server));
    if (Journey::UnderWine()) {
        // No media sessions there: the workspace offers something to play.
        Journey journey({.DataHome = seeded.Home()});
        Testing::OpenPanelUntil(journey, "Open videos in the browser");
        SettledScreenshot(journey, "music-nothing");
        return;
    }
    QTemporaryDir home;
    FilePlayer player({LongTone(home, "Lyric Tone", 440), LongTone(home, "Broken Tone", 700)});
    Journey journey({.DataHome = seeded.Home()});
    ASSERT_TRUE(journey.WaitForLog("media: now mpv|Lyric Tone||")) << LogOf(journey);
    Testing::OpenPanelUntil(journey, "Lyric Tone");
    journey.Click("Show lyrics");
    const AccessibleElement column = journey.Get("Lyrics");
    const AccessibleElement title = journey.Get("Lyric Tone");
    // Beside the player, which narrows to make room: 643 wide together.
    EXPECT_NEAR(column.Bounds.width(), 340, 2);
    EXPECT_LT(title.Bounds.right(), column.Bounds.left());
    ASSERT_TRUE(journey.WaitFor([&] { return CentredLine(journey, column.Bounds) >= 0; })) << LogOf(journey);
    SettledScreenshot(journey, "lyrics");

    // The lines move on with the song.
    const int first = CentredLine(journey, column.Bounds);
    ASSERT_TRUE(journey.WaitFor([&] { return CentredLine(journey, column.Bounds) >= first + 2; }, 10s))
        << first;
    journey.Screenshot("lyrics-later");

    // A seek to the middle jumps there.
    const AccessibleElement bar = journey.Get("Position in the track");
    journey.Drag({bar.Bounds.left() + 1, bar.Centre().y()}, bar.Centre());
    ASSERT_TRUE(journey.WaitFor([&] { return qAbs(CentredLine(journey, column.Bounds) - 150) < 10; }))
        << CentredLine(journey, column.Bounds);
    SettledScreenshot(journey, "lyrics-seeked");

    // Expanded, the lyrics take the player's whole width; the corner button brings the player back.
    journey.Click("Lyrics over the player");
    ASSERT_TRUE(journey.WaitFor([&] { return qAbs(journey.Get("Lyrics").Bounds.width() - 643) <= 2; }))
        << journey.Get("Lyrics").Bounds.width();
    EXPECT_FALSE(journey.Find("Lyric Tone", 0s));
    SettledScreenshot(journey, "lyrics-expanded");
    journey.Click("Show the player");
    journey.Get("Lyric Tone");

    // The next track's lookup meets a broken service.
    server.Answer("/api/get", {.Status = 503});
    server.Answer("/api/search", {.Status = 503});
    journey.Click("Next track");
    ASSERT_TRUE(journey.WaitForLog("media: now mpv|Broken Tone||")) << LogOf(journey);
    journey.Get("The lyrics could not be loaded");
    SettledScreenshot(journey, "lyrics-failed");
}

TEST(Music, CopyLinkPutsTheBestMatchOrElseTheSearchPageOnTheClipboard)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "Wine has no media sessions";
    LoopbackServer server;
    server.Answer("/search", {.Body = R"json({"results":[
        {"trackName":"Link Tone","artistName":"Someone","trackViewUrl":"https://catalogue.example/other"},
        {"trackName":"Link Tone (Live)","artistName":"","trackViewUrl":"https://catalogue.example/link-tone"}]})json"});
    const Testing::SeededData seeded(MusicSettings(server));
    QTemporaryDir home;
    FilePlayer player({LongTone(home, "Link Tone", 500)});
    Journey journey({.Arguments = {"--settings:Music"}, .DataHome = seeded.Home()});
    ASSERT_TRUE(journey.WaitForLog("media: now mpv|Link Tone||")) << LogOf(journey);

    // The extra button's action is chosen in the settings: the third entry of its pop-up.
    const QPoint choice = journey.Get("Shuffle").Centre();
    const QImage before = journey.Screenshot("settings");
    journey.Click(choice);
    ASSERT_TRUE(journey.WaitFor([&] {
        const QImage now = journey.Screenshot("settings-menu");
        int changed = 0;
        for (int y = std::max(0, choice.y() - 150); y < std::min(now.height(), choice.y() + 150); y += 3)
            for (int x = std::max(0, choice.x() - 150); x < std::min(now.width(), choice.x() + 150); x += 3)
                changed += now.pixel(x, y) != before.pixel(x, y) ? 1 : 0;
        return changed > 300;
    })) << LogOf(journey);
    journey.Keys("Down Down Down");
    journey.Keys("Return");
    ASSERT_TRUE(journey.WaitFor([&] {
        QFile file(journey.DataFolder() + "/settings.json");
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(R"("soloAction": "copyLink")");
    })) << LogOf(journey);
    journey.Screenshot("settings-chosen");
    Testing::OpenPanelUntil(journey, "Link Tone");
    // The player's button, at the top of the screen, not the settings' choice of the same name below it.
    const auto button = [&] {
        std::optional<QPoint> top;
        for (const AccessibleElement& element : journey.Elements())
            if (element.Name == "Copy link" && (!top || element.Centre().y() < top->y()))
                top = element.Centre();
        return top;
    };
    ASSERT_TRUE(journey.WaitFor([&] { return button().has_value(); })) << LogOf(journey);
    const QPoint copy = *button();
    QGuiApplication::clipboard()->setText("nothing yet");
    journey.Click(copy);
    ASSERT_TRUE(journey.WaitFor([] {
        return QGuiApplication::clipboard()->text() == "https://catalogue.example/other";
    })) << QGuiApplication::clipboard()->text().toStdString();
    journey.Screenshot("link-copied");
    EXPECT_EQ(server.Count("/search"), 1);

    // With the catalogue down, once the button is back, the copy is the search page.
    server.Answer("/search", {.Status = 503});
    journey.Click(copy);
    const QRegularExpression search(R"(^https://music\.example/[a-z]{2}/search\?term=Link%20Tone$)");
    ASSERT_TRUE(journey.WaitFor([&] { return search.match(QGuiApplication::clipboard()->text()).hasMatch(); }))
        << QGuiApplication::clipboard()->text().toStdString();
    journey.Screenshot("search-page-copied");
    EXPECT_TRUE(journey.WaitForLog("media: link lookup failed: ")) << LogOf(journey);
}

TEST(Music, TheSoundDrawerLowersOneApplicationAndResetsIt)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "Wine has no media sessions, so the drawer's button does not show";
    LoopbackServer server;
    const Testing::SeededData seeded(
        MusicSettings(server, R"(, "mediaWidgetSettings": {"showLyrics": false})"));
    QTemporaryDir home;
    FilePlayer player({LongTone(home, "Drawer Tone", 600)});
    Journey journey({.DataHome = seeded.Home()});
    ASSERT_TRUE(journey.WaitForLog("media: now mpv|Drawer Tone||")) << LogOf(journey);
    Testing::OpenPanelUntil(journey, "Drawer Tone");
    ASSERT_TRUE(journey.WaitFor([] { return StreamVolume("mpv") == 100; })) << StreamVolume("mpv");
    journey.Click("Application volumes");
    journey.Get("Reset");
    const auto pill = [&]() -> std::optional<AccessibleElement> {
        for (const AccessibleElement& element : journey.Elements())
            if (element.Name.contains("mpv", Qt::CaseInsensitive) && element.Bounds.width() > 200)
                return element;
        return std::nullopt;
    };
    ASSERT_TRUE(journey.WaitFor([&] { return pill().has_value(); })) << LogOf(journey);
    const QRect bounds = pill()->Bounds;
    SettledScreenshot(journey, "drawer");

    // Dragged to a quarter of its length, the stream follows; the reset brings it back to full.
    journey.Drag({bounds.right() - 4, bounds.center().y()},
                 {bounds.left() + bounds.width() / 4, bounds.center().y()});
    ASSERT_TRUE(journey.WaitFor([] { return qAbs(StreamVolume("mpv") - 25) <= 8; })) << StreamVolume("mpv");
    SettledScreenshot(journey, "drawer-lowered");
    journey.Click("Reset");
    ASSERT_TRUE(journey.WaitFor([] { return StreamVolume("mpv") == 100; })) << StreamVolume("mpv");
}

TEST(Music, TheMediaWidgetAloneInItsRowIsTheStandAlonePlayer)
{
    LoopbackServer server;
    const Testing::SeededData seeded(R"("quibSettings": {"enabledWidgets": ["media"]},
                                        "mediaWidgetSettings": {"showPlaybackProgress": false},
                                        "serviceAddresses": {"lyrics": ")" +
                                     server.Address().toString() + R"("})");
    if (Journey::UnderWine()) {
        Journey journey({.DataHome = seeded.Home()});
        Testing::OpenPanelUntil(journey, "Open videos in the browser");
        SettledScreenshot(journey, "alone-nothing");
        return;
    }
    QTemporaryDir home;
    FilePlayer player({LongTone(home, "Alone Tone", 440)});
    Journey journey({.DataHome = seeded.Home()});
    ASSERT_TRUE(journey.WaitForLog("media: now mpv|Alone Tone||")) << LogOf(journey);
    Testing::OpenPanelUntil(journey, "Alone Tone");
    // The large player with its extra and sound buttons, and without the position the setting leaves out.
    journey.Get("Application volumes");
    EXPECT_FALSE(journey.Find("Position in the track", 0s));
    // Shown, it asks for the track's lyrics.
    EXPECT_TRUE(journey.WaitFor([&] { return server.Count("/api/get") > 0; })) << LogOf(journey);
    journey.Screenshot("alone-playing");
    SettledScreenshot(journey, "alone");
    journey.Click("Pause");
    journey.Get("Play");
}

TEST(Music, TheThirdSpectrumBarStandsTallestForASevenHundredHertzToneAndCaptureEndsWithThePanel)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "Wine has no media sessions";
    const Testing::SeededData seeded(R"("quibSettings": {"enabledWidgets": ["media"]})");
    QTemporaryDir home;
    FilePlayer player({LongTone(home, "Seven Hundred", 700)});
    Journey journey({.DataHome = seeded.Home()});
    ASSERT_TRUE(journey.WaitForLog("media: now mpv|Seven Hundred||")) << LogOf(journey);
    Testing::OpenPanelUntil(journey, "Seven Hundred");
    ASSERT_TRUE(journey.WaitForLog("spectrum: capture started")) << LogOf(journey);
    const QRect title = journey.Get("Seven Hundred").Bounds;
    // The bars rise to the tone on the screen itself, each frame drawn as it comes.
    std::vector<int> bars;
    const bool tallest = journey.WaitFor([&] {
        bars = BarHeights(journey.Screenshot("spectrum"), title);
        if (bars.size() != 6 || bars[2] <= 12)
            return false;
        for (std::size_t i = 0; i < bars.size(); ++i) {
            if (i != 2 && bars[i] >= bars[2])
                return false;
        }
        return true;
    });
    EXPECT_TRUE(tallest) << ::testing::PrintToString(bars);
    EXPECT_GT(RecordingStreams(), 0);
    // The panel gives its bars up at once; the closed pill's own meter holds the capture while its media
    // activity lasts (ten seconds of inactivity by default).
    Testing::ClosePanel(journey);
    EXPECT_TRUE(journey.WaitFor([] { return RecordingStreams() == 0; }, 30s)) << LogOf(journey);
}
