// Screen: 1920x1900
// Live activities as a user meets them. The settings pages switch activities on and off, hide them in full
// screen, pick the indicator's style and the look of downloads, and the settings file follows at once. In the
// closed island, a timer started while music shows takes the pill and moves the music's artwork into the bubble
// beside it, in the cut-out and in the floating pill; and a full-screen program hides what the user hid there
// while the timer stays. The music and the timer are stand-ins of the stage program, since those features come
// later. The screen is taller than usual so that the settings window lies below the overlay's band, which
// under Wine still takes the clicks within it.

#include "support/ActivitiesStage.h"
#include "support/Journey.h"

#include "VorleQuib.Core/Basics/Files.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>

using namespace VorleQuib;

namespace {

std::vector<AccessibleElement> Named(Journey& journey, const QString& name, const QString& role)
{
    std::vector<AccessibleElement> found;
    for (const AccessibleElement& element : journey.Elements())
        if (element.Name == name && element.Role == role)
            found.push_back(element);
    std::ranges::sort(found, [](const auto& a, const auto& b) { return a.Bounds.top() < b.Bounds.top(); });
    return found;
}

/// The `index`th element of that name and role from the top, once it is on the screen.
AccessibleElement Nth(Journey& journey, const QString& name, const QString& role, std::size_t index = 0)
{
    std::optional<AccessibleElement> nth;
    journey.WaitFor([&] {
        const auto found = Named(journey, name, role);
        if (found.size() > index)
            nth = found[index];
        return nth.has_value();
    });
    if (!nth)
        throw std::runtime_error(("no " + role + " named " + name).toStdString());
    return *nth;
}

/// Clicks an element, coming from just beside it, as a hand does.
void ClickOn(Journey& journey, const AccessibleElement& element)
{
    journey.MoveTo(element.Centre() + QPoint(-3, 0));
    journey.Click(element.Centre());
}

/// The settings file, as saved.
QString Stored(Journey& journey)
{
    const auto bytes = Files::Read(journey.DataFolder() + "/settings.json");
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

/// The stored list under `key`, as one text: ["media","tray"].
QString StoredList(Journey& journey, const QString& key)
{
    static const QRegularExpression spaces(R"(\s+)");
    const QRegularExpression list('"' + key + R"("\s*:\s*(\[[^\]]*\]))");
    return list.match(Stored(journey)).captured(1).remove(spaces);
}

bool StoresText(Journey& journey, const QString& key, const QString& value)
{
    const QRegularExpression pattern('"' + key + R"("\s*:\s*")" + value + '"');
    return pattern.match(Stored(journey)).hasMatch();
}

/// Pixels of the music artwork's colour in the band right of the pill's centre.
int ArtworkPixelsRightOf(const ActivitiesStage& stage, const QImage& screen, int from)
{
    int count = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = stage.width / 2 + from; x < stage.width / 2 + 260; ++x) {
            const QColor c = screen.pixelColor(x, y);
            count +=
                std::abs(c.red() - 236) < 14 && std::abs(c.green() - 98) < 14 && std::abs(c.blue() - 64) < 14;
        }
    return count;
}

} // namespace

TEST(LiveActivities, TheSettingsPagesWriteEveryChoiceAtOnce)
{
    Journey journey({.Arguments = {"--settings:LiveActivities"}});
    ASSERT_TRUE(journey.Find("Live activities"));
    journey.Screenshot("general");

    ClickOn(journey, Nth(journey, "Inline", "push button"));
    EXPECT_TRUE(journey.WaitFor([&] { return StoresText(journey, "hudIndicatorStyle", "inline"); }));

    ClickOn(journey, Nth(journey, "Customize", "push button"));
    ASSERT_TRUE(journey.Find("Activities"));
    journey.Screenshot("customize");
    ClickOn(journey, Nth(journey, "Music", "check box"));
    EXPECT_TRUE(journey.WaitFor([&] {
        return StoredList(journey, "enabledLiveActivities") ==
               R"(["updateAvailable","batteryVisualizer","videoDownloadResult","fileConversionResult"])";
    })) << StoredList(journey, "enabledLiveActivities");

    // The full-screen card lies further down the page.
    const AccessibleElement activities = journey.Get("Activities");
    journey.Scroll(activities.Centre() + QPoint(0, 200), 10);
    ASSERT_TRUE(journey.WaitFor([&] {
        const auto music = Named(journey, "Music", "check box");
        return music.size() == 2 &&
               music[1].Bounds.bottom() < QGuiApplication::primaryScreen()->geometry().bottom();
    }));
    ClickOn(journey, Nth(journey, "Music", "check box", 1));
    EXPECT_TRUE(journey.WaitFor([&] {
        return StoredList(journey, "liveActivitiesHiddenInFullscreen") == R"(["media"])";
    })) << StoredList(journey, "liveActivitiesHiddenInFullscreen");
    journey.Screenshot("customize-fullscreen");

    ClickOn(journey, Nth(journey, "Downloads", "list item"));
    ClickOn(journey, Nth(journey, "Show downloads", "check box"));
    EXPECT_TRUE(journey.WaitFor([&] {
        return StoredList(journey, "enabledLiveActivities").endsWith(R"("fileDownloadResult"])");
    })) << "the one switch of downloads edits the activities' list";
    ClickOn(journey, Nth(journey, "Bar", "push button"));
    EXPECT_TRUE(journey.Find("A slim bar that fills from left to right."));
    EXPECT_TRUE(journey.WaitFor([&] { return StoresText(journey, "style", "bar"); }));
    journey.Screenshot("downloads");
}

TEST(LiveActivities, ATimerTakesThePillAndTheMusicMovesToTheBubble)
{
    for (const bool pill : {false, true}) {
        const QString style = pill ? "pill" : "cut-out";
        ActivitiesStage stage(pill ? QStringList{"--pill"} : QStringList{});
        // Right of the widest pill the timer makes, where only the bubble shows.
        const int beside = pill ? 115 : 150;
        stage.Say("show Media");
        ASSERT_TRUE(stage.journey.WaitForLog(": Media (up: Media; presenter: True; fullscreen: False)"))
            << style;
        ASSERT_TRUE(stage.journey.Find("Stand-in music artwork")) << style;
        stage.journey.MoveTo({stage.width / 2, 1200});
        // The closed shape has grown to hold the artwork.
        EXPECT_TRUE(stage.journey.WaitFor([&] {
            return ArtworkPixelsRightOf(stage, stage.journey.Screenshot("music-probe"), -260) > 450;
        })) << style;
        stage.journey.Screenshot("music-" + style);
        EXPECT_EQ(ArtworkPixelsRightOf(stage, stage.journey.Screenshot("music-probe"), beside), 0)
            << "no bubble while music is alone, " << style.toStdString();

        stage.Say("show TimerRunning");
        ASSERT_TRUE(stage.journey.WaitForLog(
            ": TimerRunning (up: Media, TimerRunning; presenter: True; fullscreen: False)"))
            << style;
        ASSERT_TRUE(stage.journey.Find("Stand-in timer")) << style;
        EXPECT_TRUE(stage.journey.WaitUntilGone("Stand-in music artwork")) << style;
        EXPECT_TRUE(stage.journey.Find("Stand-in album art in the bubble")) << style;
        // The bubble fades in beside the widened pill.
        EXPECT_TRUE(stage.journey.WaitFor([&] {
            return ArtworkPixelsRightOf(stage, stage.journey.Screenshot("timer-probe"), beside) > 200;
        })) << "the artwork is not in the bubble, "
            << style.toStdString();
        stage.journey.Screenshot("timer-and-bubble-" + style);

        stage.Say("hide TimerRunning");
        ASSERT_TRUE(stage.journey.WaitForLog(": Media (up: Media; presenter: True; fullscreen: False)"))
            << style;
        // The floating pill's bubble shrinks away with the content it last showed.
        EXPECT_TRUE(stage.journey.WaitFor([&] {
            return ArtworkPixelsRightOf(stage, stage.journey.Screenshot("music-again-probe"), beside) == 0;
        })) << "the bubble stayed, "
            << style.toStdString();
        stage.journey.Screenshot("music-again-" + style);
    }
}

TEST(LiveActivities, AFullScreenProgramHidesWhatTheUserHidThereButNotTheTimer)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "the full-screen program here is an xterm, which is none of Wine's windows";
    ActivitiesStage stage({"--hidden-in-fullscreen=Media"});
    stage.Say("show Media");
    stage.Say("show TimerRunning");
    ASSERT_TRUE(stage.journey.Find("Stand-in album art in the bubble"));
    stage.journey.MoveTo({stage.width / 2, 1200});

    QProcess xterm;
    xterm.start("xterm", {"-fullscreen", "-bg", "gray30", "-e", "sleep 600"});
    ASSERT_TRUE(xterm.waitForStarted());
    EXPECT_TRUE(stage.journey.WaitUntilGone("Stand-in album art in the bubble"))
        << "music stayed in full screen";
    // The window manager stacks the focused full-screen program above the island, so this is read from the
    // island's elements rather than from the screen.
    EXPECT_TRUE(stage.journey.Find("Stand-in timer")) << "the timer went with it";
    stage.journey.Screenshot("fullscreen-timer");

    stage.Say("hide TimerRunning");
    EXPECT_TRUE(stage.journey.WaitForLog(": none (up: Media; presenter: False; fullscreen: True)"));
    stage.journey.Screenshot("fullscreen-nothing");

    xterm.kill();
    xterm.waitForFinished();
    EXPECT_TRUE(stage.journey.WaitForLog(": Media (up: Media; presenter: True; fullscreen: False)"))
        << "music did not come back after full screen";
    EXPECT_TRUE(stage.journey.Find("Stand-in music artwork"));
    stage.journey.Screenshot("fullscreen-ended");
}
