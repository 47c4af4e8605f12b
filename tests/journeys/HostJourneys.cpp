// The program itself through its notification-area icon, its pill and left alone: Pause in the icon's menu
// hides the overlay and Resume brings it back; Launch at login writes the system's entry and takes it away
// again; and an idle program draws no frame, polls no pointer and logs no frame summary; the idle pill shows
// nothing until the top-centre strip is touched, a click springs its panel open, and leaving it or Escape
// closes it; Ctrl+Shift+1 pressed in another program opens the widget panel until pressed again; and the dock
// switches workspaces, while Escape in a text box or an open menu keeps the panel open; clicks beside the shape
// reach the program underneath, which keeps the keyboard while the shape is hovered and gets it back when the
// panel closes.

#include "support/Journey.h"
#include "support/PanelJourney.h"
#include "support/SeededData.h"

#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

/// Whether the system holds the entry that starts the program at login: the Run key's value under Wine, the
/// autostart file on Linux.
bool LaunchesAtLogin()
{
    if (Journey::UnderWine()) {
        QProcess query;
        query.start("wine", {"reg", "query", R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Run)", "/v",
                             "VorleQuib"});
        query.waitForFinished(30000);
        return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0;
    }
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = qEnvironmentVariable("HOME") + "/.config";
    return QFile::exists(config + "/autostart/VorleQuib.desktop");
}

/// The idle cut-out is a black bar at the top centre of the screen.
bool DarkAtTop(Journey& journey, const QString& screenshot)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    return journey.Screenshot(screenshot).pixelColor(screen.center().x(), 3).lightness() < 30;
}

/// Puts the pointer where no overlay reacts to it.
void MoveAway(Journey& journey)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    journey.MoveTo({screen.center().x(), screen.bottom() - 200});
}

/// The lines of the frame trace: a time in milliseconds, then the kind ("tick", "paint", "poll").
std::vector<std::pair<double, QString>> TraceLines(const QString& path)
{
    std::vector<std::pair<double, QString>> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() >= 2)
            lines.emplace_back(fields[0].toDouble(), QString::fromUtf8(fields[1]));
    }
    return lines;
}

} // namespace

TEST(Host, TheTrayMenuPausesAndResumesTheOverlayAndSwitchesLaunchAtLogin)
{
    // The cut-out style, which shows a bar while idle, so that a hidden overlay can be seen.
    const SeededData data(R"("onboardingCompleted": true, "generalSettings": {"layoutStyle": "vorle"})");
    Journey journey({.DataHome = data.Home()});
    ASSERT_TRUE(journey.WaitForLog("island loaded "));
    MoveAway(journey);
    ASSERT_TRUE(journey.WaitFor([&] { return DarkAtTop(journey, "running"); }));

    journey.ChooseFromTrayMenu(3);
    MoveAway(journey);
    EXPECT_TRUE(journey.WaitFor([&] { return !DarkAtTop(journey, "paused"); })) << "Pause left the overlay";
    journey.ChooseFromTrayMenu(3);
    MoveAway(journey);
    EXPECT_TRUE(journey.WaitFor([&] { return DarkAtTop(journey, "resumed"); }))
        << "Resume did not bring it back";

    ASSERT_FALSE(LaunchesAtLogin()) << "an earlier run left the entry";
    journey.ChooseFromTrayMenu(4);
    EXPECT_TRUE(journey.WaitFor([] { return LaunchesAtLogin(); })) << "Launch at login wrote no entry";
    journey.ChooseFromTrayMenu(4);
    EXPECT_TRUE(journey.WaitFor([] { return !LaunchesAtLogin(); })) << "the entry stayed";
    EXPECT_TRUE(journey.IsRunning());
}

TEST(Host, LeftIdleItDrawsNoFramePollsNoPointerAndLogsNoFrameSummary)
{
    TempFolder folder;
    const QString trace = folder.Path("frames.trace");
    Journey journey({.Environment = {{"VORLEQUIB_FRAME_TRACE", Journey::ProgramPath(trace)}}});
    MoveAway(journey);
    ASSERT_TRUE(journey.WaitForLog("island loaded "));
    ASSERT_TRUE(journey.WaitFor([&] { return !TraceLines(trace).empty(); })) << "no frame was traced";

    // The start settles (the first layout, the shape coming to rest); then a summary of the start's frames may
    // come once, 30 s after the first frame, and none after it.
    const auto quiet = [&] {
        const auto lines = TraceLines(trace);
        return !lines.empty() && QDateTime::currentMSecsSinceEpoch() - lines.back().first > 3000;
    };
    ASSERT_TRUE(journey.WaitFor(quiet, 20s)) << "the start never came to rest";
    const double idleSince = QDateTime::currentMSecsSinceEpoch();
    const qsizetype summaries = journey.Log().filter("frames in 30 s: ").size();
    journey.WaitFor([] { return false; }, 35s);
    int frames = 0;
    int polls = 0;
    for (const auto& [time, kind] : TraceLines(trace)) {
        if (time < idleSince)
            continue;
        frames += kind == "tick" || kind == "paint";
        polls += kind == "poll";
    }
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(polls, 0);
    journey.WaitFor([] { return false; }, 31s);
    const QStringList lines = journey.Log();
    EXPECT_LE(lines.filter("frames in 30 s: ").size(), std::max<qsizetype>(summaries, 1))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(journey.IsRunning());
    journey.Screenshot("idle");
}

TEST(Host, ThePillHidesUntilTouchedOpensOnAClickAndClosesWhenLeftOrOnEscape)
{
    Journey journey;
    ASSERT_TRUE(journey.WaitForLog("island loaded "));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint pill(screen.center().x(), 32);
    const auto pillShown = [&](const QString& screenshot) {
        return journey.Screenshot(screenshot).pixelColor(pill).lightness() < 30;
    };
    // Touched anew each time, in case a touch came before the window was shown; the last step stays on the
    // strip, since a window of Wine's is not told of a pointer that jumps into it.
    const auto drop = [&] {
        return journey.WaitFor([&] {
            journey.MoveTo({screen.center().x() - 2, 0});
            journey.MoveTo({screen.center().x(), 0});
            return journey.WaitFor([&] { return pillShown("dropped"); }, 3s);
        });
    };
    const auto open = [&](const QString& screenshot) {
        journey.Click(pill);
        ASSERT_TRUE(journey.Find("Add a to-do")) << LogOf(journey);
        ASSERT_TRUE(journey.WaitFor([&] { return LastMotionEndedOpen(journey); })) << LogOf(journey);
        journey.Screenshot(screenshot);
    };

    MoveAway(journey);
    EXPECT_FALSE(journey.WaitFor([&] { return pillShown("idle"); }, 2s)) << "the idle pill shows";
    ASSERT_TRUE(drop()) << "the pill did not drop";
    open("open");
    MoveAway(journey);
    EXPECT_TRUE(journey.WaitFor([&] { return !LastMotionEndedOpen(journey); })) << "leaving it kept it open";
    EXPECT_TRUE(journey.WaitFor([&] { return !pillShown("left"); })) << "the pill stayed down";

    ASSERT_TRUE(drop()) << "the pill did not drop again";
    open("open-again");
    journey.Keys("Escape");
    EXPECT_TRUE(journey.WaitFor([&] { return !LastMotionEndedOpen(journey); })) << "Escape kept it open";
    journey.Screenshot("escaped");
}

TEST(Host, CtrlShift1InAnotherProgramOpensTheWidgetPanelUntilPressedAgain)
{
    // Started first: under Wine both programs write the one log of the prefix, and each start empties it.
    Journey other({.Program = Journey::TestProgram("JourneySample")});
    other.Get("SampleText");
    Journey journey;
    ASSERT_TRUE(journey.WaitForLog("hotkeys: registered Quib=Ctrl + Shift + 1")) << LogOf(journey);

    // The other program has the keyboard, and the pointer rests in the lower left of the display.
    other.Click("SampleText");
    journey.MoveTo({240, 900});
    journey.Keys("ctrl+shift+1");
    ASSERT_TRUE(journey.WaitForLog("hotkeys: Quib pressed, running workspace.toggle:Quib")) << LogOf(journey);
    ASSERT_TRUE(journey.Find("Add a to-do")) << "the widget panel\n" << LogOf(journey);
    ASSERT_TRUE(journey.WaitFor([&] { return LastMotionEndedOpen(journey); })) << LogOf(journey);
    EXPECT_LT(journey.Get("Add a to-do").Bounds.top(), 400) << "in the overlay at the top of the display";
    journey.Screenshot("widget-panel-open");

    // It stays open, away from the pointer, until the chord comes again.
    journey.MoveTo({260, 900});
    EXPECT_TRUE(journey.Find("Add a to-do", 2s));
    EXPECT_TRUE(LastMotionEndedOpen(journey)) << LogOf(journey);
    journey.Keys("ctrl+shift+1");
    EXPECT_TRUE(journey.WaitFor([&] { return !LastMotionEndedOpen(journey); })) << LogOf(journey);
    EXPECT_EQ(journey.Log().filter("hotkeys: Quib pressed").size(), 2);
    journey.Screenshot("widget-panel-closed");
}

TEST(Host, TheDockSwitchesWorkspacesAndATextBoxOrAnOpenMenuKeepsThePanelOpen)
{
    for (const bool pill : {true, false}) {
        const QString style = pill ? "pill" : "cutout";
        QTemporaryDir home;
        Journey journey({.DataHome = pill ? home.path() : Seeded(home, R"({"onboardingCompleted": true,
                                                             "generalSettings": {"layoutStyle": "vorle"}})")});
        const auto closings = [&] {
            return journey.Log().filter(QRegularExpression("^motion \\w+ to closed: ")).size();
        };
        const auto dock = [&](const QString& name) {
            for (const AccessibleElement& element : journey.Elements()) {
                if (element.Name == name && element.Role == "push button" && element.Bounds.top() < 400)
                    return element.Centre();
            }
            throw std::runtime_error(("no dock button " + name).toStdString() + "\n" + LogOf(journey));
        };
        OpenPanelUntil(journey, "Add a to-do");

        // The dock leads to each workspace and back; the shape follows each one.
        journey.Click(dock("Tray"));
        ASSERT_TRUE(journey.Find("Drop files here")) << style << "\n" << LogOf(journey);
        ASSERT_TRUE(journey.WaitForLog(" to Tray: ")) << style;
        journey.Screenshot(style + "-tray");
        journey.Click(dock("Music"));
        ASSERT_TRUE(journey.WaitForLog(" to Music: ")) << style << "\n" << LogOf(journey);
        journey.Screenshot(style + "-music");
        journey.Click(dock("Widgets"));
        ASSERT_TRUE(journey.WaitFor([&] { return journey.Log().filter(" to Quib: ").size() >= 2; }))
            << style << "\n"
            << LogOf(journey);
        ASSERT_TRUE(journey.Find("Add a to-do")) << style;

        // Escape typed into a text box of the panel is the box's own.
        const int closed = closings();
        journey.Click("Add a to-do");
        ASSERT_TRUE(journey.Find("New to-do")) << style << "\n" << LogOf(journey);
        journey.Type("abc");

        // A right click into the box opens its own menu, and only that one.
        // Its entries are named with their shortcuts: "Select All", a tab, "Ctrl+A".
        const auto boxMenu = [&] {
            return std::ranges::any_of(journey.Elements(), [](const AccessibleElement& element) {
                return element.Name.startsWith("Select All");
            });
        };
        journey.RightClick("New to-do");
        ASSERT_TRUE(journey.WaitFor(boxMenu)) << style << "\n" << LogOf(journey);
        EXPECT_FALSE(journey.Find(QString::fromUtf8("Settings\u2026"), 1s))
            << style << ": the overlay's menu too";
        journey.Screenshot(style + "-text-box-menu");
        journey.Keys("Escape");
        EXPECT_TRUE(journey.WaitFor([&] { return !boxMenu(); })) << style;
        EXPECT_EQ(closings(), closed) << style << ": the panel closed under the box's menu";

        journey.Keys("Escape");
        journey.Screenshot(style + "-escape-in-text-box");
        EXPECT_FALSE(journey.WaitFor([&] { return closings() > closed; }, 2s))
            << style << ": Escape in the text box closed the panel";

        // The overlay's menu holds the panel open while the pointer is away; once it is gone, the panel closes.
        const int width = journey.Screenshot("menu").width();
        journey.RightClick(QPoint(width / 2, 20));
        ASSERT_TRUE(journey.Find(QString::fromUtf8("Settings\u2026"))) << style << "\n" << LogOf(journey);
        journey.Screenshot(style + "-menu-open");
        MoveAway(journey);
        EXPECT_FALSE(journey.WaitFor([&] { return closings() > closed; }, 2s))
            << style << ": the panel closed under its menu";
        journey.Keys("Escape");
        EXPECT_TRUE(journey.WaitFor([&] { return closings() > closed; })) << style << "\n" << LogOf(journey);
    }
}

TEST(Host, ClicksBesideTheShapeReachTheProgramUnderneathWhichKeepsOrGetsBackTheKeyboard)
{
    for (const bool pill : {true, false}) {
        const QString style = pill ? "pill" : "cutout";
        // Started first: under Wine both programs write the one log of the prefix, and each start empties it.
        Journey other({.Program = Journey::TestProgram("JourneySample")});
        QTemporaryDir home;
        Journey journey({.DataHome = pill ? home.path() : Seeded(home, R"({"onboardingCompleted": true,
                                                             "generalSettings": {"layoutStyle": "vorle"}})")});
        ASSERT_TRUE(journey.WaitForLog("island loaded "));
        // The other program's text box lies in the overlay window's band, left of the open shape.
        const AccessibleElement box = other.Get("SampleText");
        const QPoint beside(box.Bounds.left() + 30, box.Centre().y());
        const auto holds = [&](const QString& text) {
            return journey.WaitFor([&] {
                const auto shown = other.Find("SampleText", 1s);
                return shown && shown->Value == text;
            });
        };
        ASSERT_LT(beside.y(), 400);

        // Beside the closed shape the click reaches the other program.
        journey.Click(beside);
        journey.Type("one");
        ASSERT_TRUE(holds("one")) << style;

        // Hovering the shape leaves the keyboard with it; the panel takes it, and closing hands it back.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        journey.MoveTo({screen.center().x() - 2, 0});
        journey.MoveTo({screen.center().x(), 0});
        journey.Type("two");
        EXPECT_TRUE(holds("onetwo")) << style;
        OpenPanelUntil(journey, "Add a to-do");
        journey.Keys("Escape");
        EXPECT_TRUE(journey.WaitFor([&] { return !LastMotionEndedOpen(journey); })) << style;
        journey.Type("three");
        EXPECT_TRUE(holds("onetwothree")) << style << ": closing did not hand the keyboard back";

        // A click beside the open shape closes it and reaches the other program.
        OpenPanelUntil(journey, "Add a to-do");
        journey.Screenshot(style + "-open-beside-other");
        journey.Click(beside);
        EXPECT_TRUE(journey.WaitFor([&] { return !LastMotionEndedOpen(journey); })) << style;
        journey.Keys("ctrl+a");
        journey.Type("four");
        EXPECT_TRUE(holds("four")) << style;
        journey.Screenshot(style + "-typed-beside");
    }
}
