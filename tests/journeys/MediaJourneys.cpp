// Music as a person hears and sees it: a real player publishes its session, the pill peeks at the new track
// with its title, and the play control in the pill's right wing pauses the player.

#include "ActivityJourney.h"
#include "support/Journey.h"
#include "support/LoopbackServer.h"
#include "support/MprisStandIn.h"
#include "support/Pactl.h"
#include "support/PanelJourney.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>

using namespace VorleQuib;
using Testing::SettledScreenshot;

namespace {

/// mpv playing a 700 Hz tone under a title of its own, publishing its session over MPRIS.
class TonePlayer {
public:
    explicit TonePlayer(const QString& title)
    {
        player_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        player_.start("mpv", {"--no-config", "--script=/etc/mpv/scripts/mpris.so", "--ao=pulse", "--no-video",
                              "--really-quiet", "--force-media-title=" + title, "--loop-file=inf",
                              "av://lavfi:sine=frequency=700:sample_rate=48000"});
        EXPECT_TRUE(player_.waitForStarted());
    }

    ~TonePlayer()
    {
        player_.terminate();
        player_.waitForFinished(5000);
    }

    /// "Playing" or "Paused", as the player tells its session bus.
    QString Status()
    {
        QProcess ask;
        ask.start("dbus-send", {"--session", "--print-reply", "--dest=org.mpris.MediaPlayer2.mpv",
                                "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties.Get",
                                "string:org.mpris.MediaPlayer2.Player", "string:PlaybackStatus"});
        ask.waitForFinished(5000);
        const QString reply = QString::fromUtf8(ask.readAllStandardOutput());
        return reply.contains("Playing") ? "Playing" : reply.contains("Paused") ? "Paused" : reply;
    }

private:
    QProcess player_;
};

/// Keeps the media activity shown while music plays, so that its controls stay within reach.
QString ShownWhilePlaying(const QTemporaryDir& home)
{
    const QString folder = home.filePath("VorleQuib");
    QDir().mkpath(folder);
    QFile file(folder + "/settings.json");
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // A pause keeps the activity for a minute rather than the usual ten seconds, time enough to look at it.
    file.write(R"({"mediaLiveActivitySettings": {"showWhilePlaying": true},
                   "liveActivitiesSettings": {"inactivityTimeoutInSecs": 60}})");
    return home.path();
}

/// The expanded layout of the panel's media widget, with the position in the track.
QString ExpandedWidget(const QTemporaryDir& home)
{
    const QString folder = home.filePath("VorleQuib");
    QDir().mkpath(folder);
    QFile file(folder + "/settings.json");
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"mediaWidgetSettings": {"showPlaybackProgress": true}})");
    return home.path();
}

/// The player's position in seconds, as it tells its session bus.
double PlayerPosition()
{
    QProcess ask;
    ask.start("dbus-send", {"--session", "--print-reply", "--dest=org.mpris.MediaPlayer2.mpv",
                            "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties.Get",
                            "string:org.mpris.MediaPlayer2.Player", "string:Position"});
    ask.waitForFinished(5000);
    const QString reply = QString::fromUtf8(ask.readAllStandardOutput());
    const qsizetype at = reply.lastIndexOf("int64 ");
    return at < 0 ? -1 : reply.mid(at + 6).trimmed().toLongLong() / 1e6;
}

/// The elapsed time that the bar's left label shows, in seconds, or -1.
double ShownElapsed(Journey& journey, const QRect& bar)
{
    for (const AccessibleElement& element : journey.Elements()) {
        const QStringList parts = element.Name.split(':');
        if (parts.size() == 2 && !element.Name.startsWith(QChar(0x2212)) &&
            element.Bounds.right() <= bar.left() && qAbs(element.Bounds.center().y() - bar.center().y()) < 12)
            return parts[0].toInt() * 60 + parts[1].toInt();
    }
    return -1;
}

} // namespace

TEST(Media, PeeksAtANewTrackAndPausesThePlayer)
{
    if (Journey::UnderWine()) {
        // Wine has no media sessions: the program says so once and carries on.
        Journey journey;
        ASSERT_TRUE(journey.WaitForLog("media: GSMTC unavailable: ")) << journey.Log().join('\n').toStdString();
        return;
    }
    Journey journey;
    ASSERT_TRUE(journey.WaitForLog("media activity: down")) << journey.Log().join('\n').toStdString();
    TonePlayer player("Seven Hundred");
    ASSERT_TRUE(journey.WaitForLog("media: following mpv")) << journey.Log().join('\n').toStdString();
    ASSERT_TRUE(journey.WaitForLog("media: now mpv|Seven Hundred||")) << journey.Log().join('\n').toStdString();
    // The quick peek shows the title under the row, and ends by itself.
    journey.Get("Seven Hundred");
    // The card's meter follows the tone through the loopback capture.
    EXPECT_TRUE(journey.WaitForLog("spectrum: capture started")) << journey.Log().join('\n').toStdString();
    SettledScreenshot(journey, "peek");
    EXPECT_TRUE(journey.WaitForLog("media activity: up"));
    EXPECT_TRUE(journey.WaitUntilGone("Seven Hundred", 10s));
}

TEST(Media, ThePillsPlayControlPausesAndResumesThePlayer)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "Wine has no media sessions";
    QTemporaryDir home;
    TonePlayer player("Steady Tone");
    Journey journey({.DataHome = ShownWhilePlaying(home)});
    ASSERT_TRUE(journey.WaitForLog("media: now mpv|Steady Tone||")) << journey.Log().join('\n').toStdString();
    ASSERT_TRUE(journey.WaitFor([&] { return player.Status() == "Playing"; }));
    journey.Get("Steady Tone");
    SettledScreenshot(journey, "playing");

    journey.Click("Pause");
    ASSERT_TRUE(journey.WaitFor([&] { return player.Status() == "Paused"; })) << player.Status().toStdString();
    // The glyph flips at once, and stays flipped once the player confirms.
    journey.Get("Play");
    SettledScreenshot(journey, "paused");
    journey.Click("Play");
    ASSERT_TRUE(journey.WaitFor([&] { return player.Status() == "Playing"; }))
        << journey.Log().join('\n').toStdString();
    journey.Get("Pause");
}

TEST(Media, ThePanelsMediaWidgetShowsTheTrackAndPausesThePlayer)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "Wine has no media sessions";
    TonePlayer player("Panel Tone");
    Journey journey;
    ASSERT_TRUE(journey.WaitForLog("media: now mpv|Panel Tone||")) << journey.Log().join('\n').toStdString();
    ASSERT_TRUE(journey.WaitForLog("island loaded "));
    const QImage start = journey.Screenshot("start");

    // The widget row opens on a click of the closed shape, coming from beside it.
    journey.MoveTo({start.width() / 2 - 2, 4});
    journey.Click(QPoint(start.width() / 2, 4));
    ASSERT_TRUE(journey.Find("Previous track")) << journey.Log().join('\n').toStdString();
    journey.Get("Panel Tone");
    journey.Screenshot("widget");
    journey.Click("Pause");
    ASSERT_TRUE(journey.WaitFor([&] { return player.Status() == "Paused"; })) << player.Status().toStdString();
    journey.Get("Play");
    journey.Screenshot("widget-paused");
}

TEST(Media, DraggingTheProgressBarSeeksThePlayer)
{
    if (Journey::UnderWine()) {
        // Wine has no media sessions; the expanded widget still opens without holding up the program.
        QTemporaryDir home;
        Journey journey({.DataHome = ExpandedWidget(home)});
        ASSERT_TRUE(journey.WaitForLog("media: GSMTC unavailable: ")) << journey.Log().join('\n').toStdString();
        return;
    }
    // Ten minutes of tone in a file, so that the player knows the track's length and its middle lies well
    // ahead of where it plays.
    QTemporaryDir home;
    const QString tone = home.filePath("tone.ogg");
    ASSERT_EQ(QProcess::execute("mpv", {"--no-config", "--really-quiet", "--oac=libvorbis", "--o=" + tone,
                                        "av://lavfi:sine=frequency=440:sample_rate=8000:duration=600"}),
              0);
    QProcess player;
    player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    player.start("mpv", {"--no-config", "--script=/etc/mpv/scripts/mpris.so", "--ao=pulse", "--no-video",
                         "--really-quiet", "--force-media-title=Long Tone", tone});
    ASSERT_TRUE(player.waitForStarted());
    const auto stop = qScopeGuard([&] {
        player.terminate();
        player.waitForFinished(5000);
    });
    Journey journey({.DataHome = ExpandedWidget(home)});
    ASSERT_TRUE(journey.WaitForLog("media: now mpv|Long Tone||")) << journey.Log().join('\n').toStdString();
    ASSERT_TRUE(journey.WaitForLog("island loaded "));
    const QImage start = journey.Screenshot("start");
    journey.MoveTo({start.width() / 2 - 2, 4});
    journey.Click(QPoint(start.width() / 2, 4));
    const AccessibleElement bar = journey.Get("Position in the track");
    journey.Screenshot("progress");

    // From the left end to the middle: the player jumps to about five minutes.
    journey.Drag({bar.Bounds.left() + 1, bar.Centre().y()}, bar.Centre());
    ASSERT_TRUE(journey.WaitFor([] { return qAbs(PlayerPosition() - 300) < 15; })) << PlayerPosition();
    ASSERT_TRUE(journey.WaitFor([&] { return qAbs(ShownElapsed(journey, bar.Bounds) - 300) < 15; }))
        << ShownElapsed(journey, bar.Bounds);
    // The labels tick on from there.
    const double shown = ShownElapsed(journey, bar.Bounds);
    ASSERT_TRUE(journey.WaitFor([&] { return ShownElapsed(journey, bar.Bounds) >= shown + 2; }, 10s));
    journey.Screenshot("progress-seeked");
    EXPECT_FALSE(journey.Log().join('\n').contains("has not answered"))
        << journey.Log().join('\n').toStdString();
}

TEST(Media, TheMusicSettingsWriteTheMediaWidgetsChoices)
{
    Journey journey({.Arguments = {"--settings:Music"}});
    journey.Get("Show while playing");
    journey.Screenshot("music-settings");
    journey.Click("Expanded");
    ASSERT_TRUE(journey.WaitFor([&] {
        QFile file(journey.DataFolder() + "/settings.json");
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(R"("showPlaybackProgress": true)");
    })) << journey.Log().join('\n').toStdString();
}

namespace {

/// Opens the widget row with a click on the closed shape, coming from beside it.
void OpenPanel(Journey& journey)
{
    EXPECT_TRUE(journey.WaitForLog("island loaded "));
    const QImage start = journey.Screenshot("start");
    journey.MoveTo({start.width() / 2 - 2, 4});
    journey.Click(QPoint(start.width() / 2, 4));
}

/// A minute of tone with its own title and album, written by ffmpeg.
QString ToneFile(const QTemporaryDir& home, const QString& title, const QString& album, int frequency)
{
    const QString file = home.filePath(title + ".ogg");
    EXPECT_EQ(
        QProcess::execute("ffmpeg", {"-loglevel", "error", "-f", "lavfi", "-i",
                                     QString("sine=frequency=%1:sample_rate=8000:duration=60").arg(frequency),
                                     "-metadata", "title=" + title, "-metadata", "album=" + album, file}),
        0);
    return file;
}

} // namespace

TEST(Media, WithNothingPlayingTheWidgetOffersTheMusicApplicationAndVideos)
{
    if (Journey::UnderWine()) {
        // No media sessions there, so the widget offers both; the music application is not installed, so its
        // tap is logged and does nothing else.
        Journey journey;
        OpenPanel(journey);
        journey.Get("Open videos in the browser");
        SettledScreenshot(journey, "no-media");
        journey.Click("Open Spotify");
        EXPECT_TRUE(journey.WaitFor([&] { return journey.Log().join('\n').contains("media: cannot open "); }))
            << journey.Log().join('\n').toStdString();
        return;
    }
    // A stand-in for the music application on the search path notes that it was started.
    QTemporaryDir programs;
    const QString mark = programs.filePath("started");
    QFile spotify(programs.filePath("spotify"));
    ASSERT_TRUE(spotify.open(QIODevice::WriteOnly));
    spotify.write(QString("#!/bin/sh\ntouch '%1'\n").arg(mark).toUtf8());
    spotify.close();
    spotify.setPermissions(spotify.permissions() | QFile::ExeOwner);
    Journey journey({.Environment = {{"PATH", programs.path() + ":" + qEnvironmentVariable("PATH")}}});
    OpenPanel(journey);
    journey.Get("Open videos in the browser");
    SettledScreenshot(journey, "no-media");
    journey.Click("Open Spotify");
    ASSERT_TRUE(journey.WaitFor([&] { return QFile::exists(mark); })) << journey.Log().join('\n').toStdString();
}

TEST(Media, TheWidgetsNextButtonMovesThePlayerToTheNextAlbum)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "Wine has no media sessions";
    QTemporaryDir home;
    const QString first = ToneFile(home, "First Song", "First Album", 500);
    const QString second = ToneFile(home, "Second Song", "Second Album", 900);
    QProcess player;
    player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    player.start("mpv", {"--no-config", "--script=/etc/mpv/scripts/mpris.so", "--ao=pulse", "--no-video",
                         "--really-quiet", first, second});
    ASSERT_TRUE(player.waitForStarted());
    const auto stop = qScopeGuard([&] {
        player.terminate();
        player.waitForFinished(5000);
    });
    Journey journey;
    ASSERT_TRUE(journey.WaitForLog("media: now mpv|First Song||First Album"))
        << journey.Log().join('\n').toStdString();
    OpenPanel(journey);
    journey.Get("First Song");
    journey.Screenshot("first-album");
    journey.Click("Next track");
    ASSERT_TRUE(journey.WaitForLog("media: now mpv|Second Song||Second Album"))
        << journey.Log().join('\n').toStdString();
    journey.Get("Second Song");
    journey.Screenshot("second-album-turning");
    SettledScreenshot(journey, "second-album");
}

TEST(Media, HoveringTheCapsuleGrowsAWorkingPlayerThatLeavesTenSecondsAfterAPause)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "Wine has no media sessions";
    QTemporaryDir home;
    const QString folder = home.filePath("VorleQuib");
    QDir().mkpath(folder);
    QFile settings(folder + "/settings.json");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(
        R"({"generalSettings": {"layoutStyle": "pill"}, "mediaLiveActivitySettings": {"showWhilePlaying": true}})");
    settings.close();
    TonePlayer player("Hover Tone");
    Journey journey({.DataHome = home.path()});
    ASSERT_TRUE(journey.WaitForLog("media: now mpv|Hover Tone||")) << journey.Log().join('\n').toStdString();
    ASSERT_TRUE(journey.WaitForLog("media activity: up")) << journey.Log().join('\n').toStdString();
    ASSERT_TRUE(journey.WaitFor([&] { return player.Status() == "Playing"; }));
    SettledScreenshot(journey, "compact");
    const QImage start = journey.Screenshot("compact");

    // Under the pointer the capsule, settled below the screen's edge, grows into the player, whose pause button
    // works.
    journey.MoveTo({start.width() / 2, 30});
    journey.Get("Hover Tone");
    const AccessibleElement pause = journey.Get("Pause");
    SettledScreenshot(journey, "player");
    journey.Click(pause.Centre());
    ASSERT_TRUE(journey.WaitFor([&] { return player.Status() == "Paused"; })) << player.Status().toStdString();
    journey.Get("Play");
    SettledScreenshot(journey, "player-paused");

    // Paused and left alone, it goes after the ten seconds of inactivity.
    journey.MoveTo({start.width() / 2, start.height() / 2});
    const auto downs = [&] { return journey.Log().filter("media activity: down").size(); };
    const qsizetype before = downs();
    QElapsedTimer paused;
    paused.start();
    ASSERT_TRUE(journey.WaitFor([&] { return downs() > before; }, 30s))
        << journey.Log().join('\n').toStdString();
    EXPECT_GE(paused.elapsed(), 8000);
    journey.Screenshot("gone");
}

namespace {

/// The volume in percent of the sound server's stream that process `processId` plays, or -1 without one.
int StreamVolume(qint64 processId)
{
    const QString streams = Pactl({"list", "sink-inputs"});
    for (const QString& stream : streams.split("Sink Input #")) {
        if (!stream.contains(QString("application.process.id = \"%1\"").arg(processId)))
            continue;
        const QRegularExpressionMatch volume = QRegularExpression(R"(Volume:[^/\n]*/\s*(\d+)%)").match(stream);
        return volume.hasMatch() ? volume.captured(1).toInt() : -1;
    }
    return -1;
}

} // namespace

TEST(Media, TheVolumeWidgetLowersOneApplicationAndDoubleClickResetsIt)
{
    const Testing::SeededData data(R"("quibSettings": {"enabledWidgets": ["volume"]})");
    if (Journey::UnderWine()) {
        // Wine's session manager enumerates no sessions: the read fails as a whole and the widget says that
        // nothing plays.
        Journey journey({.Arguments = {"--open"}, .DataHome = data.Home()});
        ASSERT_TRUE(journey.WaitForLog("mixer: refresh failed: no session enumerator"))
            << journey.Log().join('\n').toStdString();
        journey.Get("Nothing is playing");
        SettledScreenshot(journey, "volume-widget");
        return;
    }
    Pactl({"set-default-sink", "null"});
    QProcess player;
    player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    player.start("mpv", {"--no-config", "--ao=pulse", "--no-video", "--really-quiet", "--loop-file=inf",
                         "av://lavfi:sine=frequency=440:sample_rate=48000"});
    ASSERT_TRUE(player.waitForStarted());
    const auto stop = qScopeGuard([&] {
        player.terminate();
        player.waitForFinished(5000);
    });
    const qint64 processId = player.processId();
    ASSERT_TRUE(WaitUntil([&] { return StreamVolume(processId) == 100; })) << StreamVolume(processId);

    Journey journey({.DataHome = data.Home()});
    Testing::OpenPanelUntil(journey, "mpv");
    // The output pill above the application's, on the null sink's own description.
    journey.Get("Null");
    SettledScreenshot(journey, "volume-widget");

    // Dragging the pill (not its label) to three tenths of its length turns the stream down.
    const auto pillOf = [&](const QString& name) {
        std::optional<QRect> found;
        journey.WaitFor([&] {
            for (const AccessibleElement& element : journey.Elements())
                if (element.Name == name && element.Role == "slider")
                    found = element.Bounds;
            return found.has_value();
        });
        if (!found)
            throw std::runtime_error(("no pill " + name).toStdString());
        return *found;
    };
    const QRect pill = pillOf("mpv");
    journey.Drag(pill.center(), {pill.left() + pill.width() * 3 / 10, pill.center().y()});
    ASSERT_TRUE(journey.WaitFor([&] { return std::abs(StreamVolume(processId) - 30) <= 3; }))
        << StreamVolume(processId) << "\n"
        << journey.Log().join('\n').toStdString();
    journey.Get("30%");
    SettledScreenshot(journey, "volume-lowered");

    // A double click puts it back to full volume.
    journey.DoubleClick(pill.center());
    ASSERT_TRUE(journey.WaitFor([&] { return StreamVolume(processId) == 100; })) << StreamVolume(processId);
    journey.Get("100%");
}

namespace {

/// Lines of the log that hold `text`.
qsizetype LogCount(Journey& journey, const QString& text)
{
    return journey.Log().filter(text).size();
}

/// The log holds no word that the overlay's thread stopped answering.
void ExpectTheOverlayAnswered(Journey& journey)
{
    EXPECT_FALSE(journey.Log().join('\n').contains("the main thread has not answered"))
        << journey.Log().join('\n').toStdString();
}

/// Waits until the program shows the stand-in's track `title`, then opens the panel on it.
void OpenPanelOn(Journey& journey, const QString& appId, const QString& title)
{
    ASSERT_TRUE(journey.WaitForLog("media: now " + appId + "|" + title + "|Stand-in|"))
        << journey.Log().join('\n').toStdString();
    OpenPanel(journey);
    journey.Get(title);
}

/// An encoded picture of one colour.
QByteArray Picture(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(Media, ASecondPlayerTakesTheViewAndGivesItBackWhenItQuits)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "Wine has no media sessions";
    TonePlayer first("First Tone");
    Journey journey;
    ASSERT_TRUE(journey.WaitForLog("media: now mpv|First Tone||")) << journey.Log().join('\n').toStdString();
    OpenPanel(journey);
    journey.Get("First Tone");

    // The player that started last is followed.
    std::optional<Testing::MprisStandIn> second(std::in_place, "second", "Second Song");
    ASSERT_TRUE(journey.WaitForLog("media: following second (sessions: "))
        << journey.Log().join('\n').toStdString();
    ASSERT_TRUE(journey.WaitForLog("media: now second|Second Song|Stand-in|"))
        << journey.Log().join('\n').toStdString();
    journey.Get("Second Song");
    SettledScreenshot(journey, "second-player");

    // When it quits, the view returns to the first one.
    second.reset();
    ASSERT_TRUE(journey.WaitForLog("media: following mpv (sessions: mpv playing)"))
        << journey.Log().join('\n').toStdString();
    journey.Get("First Tone");
    SettledScreenshot(journey, "first-player-again");
}

TEST(Media, ADismissedBrowserSessionStaysHiddenUntilItsTrackChangesOrItResumes)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "Wine has no media sessions";
    Testing::MprisStandIn browser("chromium.instance7", "Browser Video");
    Journey journey;
    ASSERT_NO_FATAL_FAILURE(OpenPanelOn(journey, "chromium", "Browser Video"));
    SettledScreenshot(journey, "browser-session");

    const auto hide = [&] {
        const qsizetype before = LogCount(journey, "media: following nothing");
        journey.Click("Hide this player");
        EXPECT_TRUE(journey.WaitFor([&] { return LogCount(journey, "media: following nothing") > before; }))
            << journey.Log().join('\n').toStdString();
        journey.Get("Open videos in the browser");
    };
    hide();
    SettledScreenshot(journey, "browser-dismissed");

    // A new track brings it back.
    browser.Play("Next Video");
    ASSERT_TRUE(journey.WaitForLog("media: now chromium|Next Video|Stand-in|"))
        << journey.Log().join('\n').toStdString();
    journey.Get("Next Video");

    // Dismissed again, it stays away while it only pauses, and comes back when it plays again.
    hide();
    browser.Pause();
    const qsizetype shown = LogCount(journey, "media: now chromium|Next Video|Stand-in|");
    browser.Resume();
    ASSERT_TRUE(journey.WaitFor([&] {
        return LogCount(journey, "media: now chromium|Next Video|Stand-in|") > shown;
    })) << journey.Log().join('\n').toStdString();
    journey.Get("Next Video");
    SettledScreenshot(journey, "browser-resumed");
}

TEST(Media, ArtworkThatIsHugeBrokenOrSlowNeverStallsTheOverlay)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "Wine has no media sessions";
    LoopbackServer server;
    server.Answer("/slow.png",
                  {.Body = Picture({300, 300}, QColor(200, 40, 40)), .ContentType = "image/png", .Delay = 6s});
    server.Answer("/broken.png", {.Body = QByteArray(5000, 'x'), .ContentType = "image/png"});
    // Narrow and very tall: decoded whole, it would take the memory of many covers.
    server.Answer("/tall.png",
                  {.Body = Picture({200, 30000}, QColor(40, 160, 60)), .ContentType = "image/png"});
    server.Answer("/heavy.png", {.Body = QByteArray(25 * 1024 * 1024, 'x'), .ContentType = "image/png"});

    Testing::MprisStandIn player("art", "Slow Art", server.Url("/slow.png").toString());
    Journey journey;
    ASSERT_TRUE(journey.WaitForLog("media: following art")) << journey.Log().join('\n').toStdString();
    // While the artwork is on its way the panel opens and answers.
    OpenPanel(journey);
    journey.Get("Open videos in the browser");
    ASSERT_TRUE(journey.WaitForLog("media: now art|Slow Art|Stand-in|", 20s))
        << journey.Log().join('\n').toStdString();
    EXPECT_FALSE(journey.Log().join('\n').contains("media: now art|Slow Art|Stand-in| (no art)"));
    journey.Get("Slow Art");
    SettledScreenshot(journey, "slow-art");

    // Each new track brings its artwork, or its title alone with the reason logged.
    const struct {
        QString Title;
        QByteArray Path;
        QString Failure;
    } tracks[] = {
        {"Broken Art", "/broken.png", "media: artwork failed: "},
        {"Tall Art", "/tall.png", {}},
        {"Heavy Art", "/heavy.png", "media: artwork failed: the artwork is too large"},
    };
    for (const auto& track : tracks) {
        player.Play(track.Title, server.Url(track.Path).toString());
        const QString shown = "media: now art|" + track.Title + "|Stand-in|";
        ASSERT_TRUE(journey.WaitForLog(shown)) << journey.Log().join('\n').toStdString();
        EXPECT_EQ(journey.Log().join('\n').contains(shown + " (no art)"), !track.Failure.isEmpty())
            << track.Path.constData();
        if (!track.Failure.isEmpty()) {
            EXPECT_TRUE(journey.WaitForLog(track.Failure));
        }
        journey.Get(track.Title);
        SettledScreenshot(journey, QString(track.Path.mid(1)).replace(".png", "-art"));
    }
    ExpectTheOverlayAnswered(journey);
}

TEST(Media, ANewTrackPeeksWithItsArtworkAndTitle)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "Wine has no media sessions";
    LoopbackServer server;
    const QColor green(40, 160, 60);
    server.Answer("/cover.png", {.Body = Picture({300, 300}, green), .ContentType = "image/png"});
    Journey journey;
    ASSERT_TRUE(journey.WaitForLog("media activity: down")) << journey.Log().join('\n').toStdString();
    Testing::MprisStandIn player("peek", "Green Cover", server.Url("/cover.png").toString());
    ASSERT_TRUE(journey.WaitForLog("media: now peek|Green Cover|Stand-in|"))
        << journey.Log().join('\n').toStdString();
    EXPECT_FALSE(journey.Log().join('\n').contains("media: now peek|Green Cover|Stand-in| (no art)"));
    // The peek's line under the row, and the cover in the left wing.
    journey.Get("Green Cover \u00B7 Stand-in");
    SettledScreenshot(journey, "peek-with-art");
    // The cover is decoded on the pool, and the first decode after the start loads the image plug-ins, so it
    // may come a moment after the line.
    int coverPixels = 0;
    journey.WaitFor(
        [&] {
            const QImage shot = journey.Screenshot("peek-with-art");
            coverPixels = 0;
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const QColor pixel = shot.pixelColor(x, y);
                    coverPixels += qAbs(pixel.red() - green.red()) + qAbs(pixel.green() - green.green()) +
                                       qAbs(pixel.blue() - green.blue()) <
                                   30;
                }
            return coverPixels > 100;
        },
        4s);
    EXPECT_GT(coverPixels, 100) << "no cover in the peek";
    EXPECT_TRUE(journey.WaitUntilGone("Green Cover \u00B7 Stand-in", 10s));
}

TEST(Media, APlayerThatHangsNeverStallsTheOverlay)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "Wine has no media sessions";
    Testing::MprisStandIn player("stuck", "Stuck Song");
    Journey journey;
    ASSERT_NO_FATAL_FAILURE(OpenPanelOn(journey, "stuck", "Stuck Song"));

    // It stops answering: the press shows at once, and the overlay goes on answering while the call waits.
    player.Hang(30);
    journey.Click("Pause");
    journey.Get("Play", 2s);
    SettledScreenshot(journey, "hanging-player");
    journey.Click("Next track");
    ASSERT_TRUE(journey.WaitForLog("media: command failed: ", 20s)) << journey.Log().join('\n').toStdString();
    // A player that starts meanwhile is followed as usual.
    TonePlayer other("Lively Tone");
    ASSERT_TRUE(journey.WaitForLog("media: now mpv|Lively Tone||")) << journey.Log().join('\n').toStdString();
    journey.Get("Lively Tone");
    SettledScreenshot(journey, "other-player");
    ExpectTheOverlayAnswered(journey);
}
