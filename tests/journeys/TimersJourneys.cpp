// The countdown timers as a user meets them: one counts down in the closed pill and rings until its stop icon
// is pressed; one that ran out while the program was closed rings at the next start; the to-do pills take
// turns; the timer route's focus mode plays focus music and refuses the other workspaces until it is left.

#include "support/FocusMusicStandIn.h"
#include "support/Journey.h"
#include "support/Pactl.h"
#include "support/PanelJourney.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QThread>

using namespace VorleQuib;

namespace {

std::string LogOf(const Journey& journey)
{
    return journey.Log().join('\n').toStdString();
}

/// A data home that outlives one run of the program, with "timers.json" written before it starts.
class Data {
public:
    Data()
    {
        QDir(Folder()).removeRecursively();
        QDir().mkpath(Folder());
    }
    QString Home() const { return home_.path(); }
    QString Folder() const
    {
        return Journey::UnderWine() ? qEnvironmentVariable("WINEPREFIX") + "/drive_c/users/" +
                                          qEnvironmentVariable("USER") + "/AppData/Local/VorleQuib"
                                    : home_.path() + "/VorleQuib";
    }
    /// One running timer called `label` that runs out `seconds` from now.
    void RunningTimer(const QString& label, int seconds, int total = 60) const
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto stamp = [](const QDateTime& time) {
            return time.toString("yyyy-MM-ddTHH:mm:ss") + "+00:00";
        };
        QFile file(Folder() + "/timers.json");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QString(R"({"version":2,"entries":[{"id":"5d2c3b7a-1f00-4c0e-9a6b-0c1d2e3f4a5b","label":"%1",)"
                    R"("totalSeconds":%2,"remainingSeconds":%2,"state":"running","startedAt":"%3",)"
                    R"("expiresAt":"%4"}],"expiredTimerIDs":[]})")
                .arg(label)
                .arg(total)
                .arg(stamp(now))
                .arg(stamp(now.addSecs(seconds)))
                .toUtf8());
    }

    /// Settings with these members.
    void Settings(const QString& members) const
    {
        QFile file(Folder() + "/settings.json");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("{" + members + "}").toUtf8());
    }

private:
    QTemporaryDir home_;
};

/// The video service on this computer: its player script and the thumbnail of the built-in music.
class VideoService {
public:
    VideoService()
    {
        Testing::ServeFocusMusic(server_);
        QImage thumbnail(480, 360, QImage::Format_RGB32);
        thumbnail.fill(QColor(40, 120, 90));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        thumbnail.save(&buffer, "JPG");
        server_.Answer("/vi/MadEqVeRFuM/hqdefault.jpg", {.Body = jpeg, .ContentType = "image/jpeg"});
    }

    QString Addresses() const
    {
        const QString base = server_.Address().toString();
        return QString(R"("serviceAddresses": {"videoPlayerScript": "%1", "videoThumbnails": "%1"})").arg(base);
    }

    const LoopbackServer& Server() const { return server_; }

private:
    LoopbackServer server_;
};

/// Streams that play on the desktop's sound server now; Wine's are not counted.
int PlayingStreams()
{
    if (Journey::UnderWine())
        return -1;
    const QString streams = Pactl({"list", "sink-inputs", "short"});
    return streams.isEmpty() ? 0 : int(streams.split('\n').size());
}

/// Waits for the running timer's activity in the pill, with the pointer away: one left over the pill by an
/// earlier run would open the panel over it.
void AwaitTimerInPill(Journey& journey)
{
    journey.MoveTo({200, 700});
    if (!journey.Find("Open the timer"))
        throw std::runtime_error("no timer in the pill\n" + LogOf(journey));
}

} // namespace

TEST(Timers, CountsDownInThePillThenRingsUntilStopped)
{
    Data data;
    data.RunningTimer("Tea", 20);
    Journey journey({.DataHome = data.Home()});
    AwaitTimerInPill(journey);
    journey.Screenshot("counting-down");
    const int before = PlayingStreams();

    ASSERT_TRUE(journey.Find("Stop the alarm", 40s)) << LogOf(journey);
    journey.Screenshot("ringing");
    EXPECT_TRUE(journey.WaitUntilGone("Open the timer", 5s)) << "the running activity gives way";
    if (!Journey::UnderWine()) {
        EXPECT_TRUE(journey.WaitFor([&] { return PlayingStreams() > before; }, 10s)) << LogOf(journey);
        // Still ringing a while later: the sound loops, as an alert.
        QThread::sleep(4);
        EXPECT_GT(PlayingStreams(), before);
        EXPECT_TRUE(Pactl({"list", "sink-inputs"}).contains(R"(media.role = "event")"));
    }

    journey.Click("Stop the alarm");
    EXPECT_TRUE(journey.WaitUntilGone("Stop the alarm", 10s)) << LogOf(journey);
    if (!Journey::UnderWine()) {
        EXPECT_TRUE(journey.WaitFor([&] { return PlayingStreams() == before; }, 10s));
    }
    journey.Screenshot("stopped");
    QFile file(data.Folder() + "/timers.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(R"("entries":[])"));
}

TEST(Timers, ATimerThatRanOutWhileClosedRingsAtTheNextStart)
{
    Data data;
    data.RunningTimer("Laundry", 6);
    {
        Journey journey({.DataHome = data.Home()});
        AwaitTimerInPill(journey);
    }
    // Quit while it ran; start again after its end.
    QThread::sleep(8);
    Journey again({.DataHome = data.Home()});
    ASSERT_TRUE(again.Find("Stop the alarm", 15s)) << LogOf(again);
    again.Screenshot("ringing-at-start");
    if (!Journey::UnderWine()) {
        EXPECT_TRUE(again.WaitFor([] { return PlayingStreams() > 0; }, 10s)) << LogOf(again);
    }
}

TEST(Timers, StartingAnotherToDosTimerPausesTheFirst)
{
    Data data;
    Journey journey({.DataHome = data.Home()});
    Testing::OpenPanelUntil(journey, "Add a to-do");
    journey.Click("Add a to-do");
    ASSERT_TRUE(journey.Find("New to-do"));
    for (const char* title : {"Draft the letter", "Sort the receipts"}) {
        journey.Type(title);
        journey.Keys("Return");
        ASSERT_TRUE(journey.Find(title)) << LogOf(journey);
    }
    journey.Keys("Escape");
    const auto pillOf = [&](const QString& title) {
        const QRect row = journey.Get(title).Bounds;
        for (const AccessibleElement& element : journey.Elements()) {
            if ((element.Name == "Start the timer" || element.Name == "Pause the timer") &&
                std::abs(element.Bounds.center().y() - row.center().y()) < 10)
                return element;
        }
        throw std::runtime_error("no timer pill beside " + title.toStdString());
    };
    journey.Click(pillOf("Draft the letter").Centre());
    ASSERT_TRUE(journey.WaitFor([&] { return pillOf("Draft the letter").Name == "Pause the timer"; }))
        << LogOf(journey);
    journey.Screenshot("first-running");
    journey.Click(pillOf("Sort the receipts").Centre());
    ASSERT_TRUE(journey.WaitFor([&] { return pillOf("Sort the receipts").Name == "Pause the timer"; }))
        << LogOf(journey);
    EXPECT_EQ(pillOf("Draft the letter").Name, "Start the timer") << "only one to-do timer runs";
    journey.Screenshot("second-running");
}

TEST(Timers, FocusModePlaysMusicAndKeepsThePanelOnTheTimerUntilLeft)
{
    Data data;
    data.RunningTimer("Essay", 600, 900);
    VideoService service;
    data.Settings(service.Addresses());
    Journey journey({.DataHome = data.Home()});
    AwaitTimerInPill(journey);
    // A click that the window takes for the start of a hover opens the widgets instead: away, and again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (journey.Find("Open the timer", 10s))
            journey.Click("Open the timer");
        if (journey.Find("Timer name", 5s))
            break;
        journey.Screenshot("not-the-route");
        journey.MoveTo({200, 700});
    }
    ASSERT_TRUE(journey.Find("Timer name")) << LogOf(journey);
    journey.Screenshot("route");
    journey.Click("Focus");
    ASSERT_TRUE(journey.Find("Continue")) << LogOf(journey);
    journey.Screenshot("confirm");
    journey.Click("Continue");
    ASSERT_TRUE(journey.Find("Exit focus")) << LogOf(journey);
    EXPECT_FALSE(journey.Find("Back", 1s)) << "focus mode has no way back but its exit";
    // The music card beside the timer: the hidden page plays on Linux; Wine has no web view, so the card
    // offers to try again.
    ASSERT_TRUE(journey.Find("Brazilian Lofi")) << LogOf(journey);
    if (Journey::UnderWine()) {
        ASSERT_TRUE(journey.Find("Couldn't play this music", 60s)) << LogOf(journey);
        EXPECT_TRUE(journey.WaitForLog("focus music: WebView2 failed to start: "));
        journey.Screenshot("focus-music-error");
        journey.Click("Try again");
        EXPECT_TRUE(journey.WaitFor([&] {
            return journey.Log().filter("WebView2 failed to start").size() >= 2;
        })) << LogOf(journey);
    } else {
        ASSERT_TRUE(journey.Find("Playing", 60s)) << LogOf(journey);
        EXPECT_TRUE(journey.WaitFor([&] { return PlayingStreams() >= 1; }))
            << "the music reaches the sound server";
        EXPECT_TRUE(
            journey.WaitFor([&] { return service.Server().Count("/vi/MadEqVeRFuM/hqdefault.jpg") >= 1; }));
        journey.Screenshot("focus-music-playing");
        journey.Click("Pause");
        ASSERT_TRUE(journey.Find("Paused")) << LogOf(journey);
        journey.Screenshot("focus-music-paused");
        journey.Click("Play");
        ASSERT_TRUE(journey.Find("Playing")) << LogOf(journey);
    }
    journey.Screenshot("focus");
    // The workspace hotkeys are refused: the panel stays on the timer.
    journey.Keys("ctrl+shift+2");
    EXPECT_TRUE(journey.Find("Exit focus", 3s));
    journey.Click("Exit focus");
    ASSERT_TRUE(journey.Find("Add a to-do")) << "the widgets return\n" << LogOf(journey);
    EXPECT_TRUE(journey.WaitUntilGone("Brazilian Lofi"));
    if (!Journey::UnderWine()) {
        EXPECT_TRUE(journey.WaitFor([&] { return PlayingStreams() == 0; })) << "the music ends with focus mode";
    }
    journey.Screenshot("widgets-back");
}

TEST(Timers, APomodoroSetOnTheRulerRingsInThePillAndHandsOverToTheBreak)
{
    Data data;
    Journey journey({.DataHome = data.Home()});
    Testing::OpenPanelUntil(journey, "Length");
    EXPECT_TRUE(journey.Find("Start the stopwatch"));
    journey.Screenshot("idle");
    // Ten minutes to one: the scale dragged nine minutes to the right.
    const AccessibleElement ruler = journey.Get("Length");
    journey.Drag(ruler.Centre(), ruler.Centre() + QPoint(99, 0), 18);
    ASSERT_TRUE(journey.WaitFor([&] {
        QFile file(journey.DataFolder() + "/settings.json");
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(R"("focusMinutes": 1)");
    })) << LogOf(journey);
    journey.Screenshot("one-minute");
    journey.Click("Start");
    ASSERT_TRUE(journey.Find("Stop")) << LogOf(journey);
    journey.Screenshot("running");
    // Away from the panel, which closes: the pomodoro is in the pill.
    journey.MoveTo({200, 700});
    ASSERT_TRUE(journey.Find("Open the timer widget", 10s)) << LogOf(journey);
    journey.Screenshot("in-the-pill");

    ASSERT_TRUE(journey.Find("Start Break", 75s)) << LogOf(journey);
    journey.Screenshot("hand-off");
    // Pixels of the pill in blue and in orange.
    const auto colours = [&] {
        const QImage pill = journey.Screenshot("break-running");
        std::pair<int, int> counts;
        for (int x = pill.width() / 2 - 200; x < pill.width() / 2 + 200; ++x) {
            for (int y = 0; y < 40; ++y) {
                const QColor c = pill.pixelColor(x, y);
                counts.first += c.blue() > 200 && c.red() < 80;
                counts.second += c.red() > 200 && c.green() > 110 && c.green() < 200 && c.blue() < 70;
            }
        }
        return counts;
    };
    EXPECT_GT(colours().second, 0) << "the focus phase's check is orange";
    journey.Click("Start Break");
    EXPECT_TRUE(journey.WaitFor(
        [&] {
            const auto [blue, orange] = colours();
            return blue > 20 && orange == 0;
        },
        5s))
        << "the break runs in blue";
    EXPECT_TRUE(journey.Find("Open the timer widget"));
    if (Journey::UnderWine())
        return;
    // Rain during the break, one stream of its own; a pause fades it out and closes it.
    EXPECT_TRUE(journey.WaitFor([] { return PlayingStreams() > 0; }, 5s)) << LogOf(journey);
    Testing::OpenPanelUntil(journey, "Pause");
    journey.Click("Pause");
    ASSERT_TRUE(journey.Find("Resume")) << LogOf(journey);
    journey.Screenshot("break-paused");
    EXPECT_TRUE(journey.WaitFor([] { return PlayingStreams() == 0; }, 6s)) << "the rain closes after its fade";
}
