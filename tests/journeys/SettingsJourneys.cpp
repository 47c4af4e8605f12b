// The settings window as a user meets it: opened from the notification-area menu and from the command line,
// always one window centred on the primary display with the search box unfocused; a search that filters the
// sidebar while the page stays; back and forward through the visits; and resetting every setting behind a
// question, which brings the pill back and keeps the finished tour.

#include "support/Journey.h"
#include "support/SeededData.h"

#include "VorleQuib.Core/Basics/Files.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

using namespace VorleQuib;

namespace {

const QString WindowTitle = "VorleQuib Settings";

std::vector<AccessibleElement> Named(Journey& journey, const QString& name, const QString& role)
{
    std::vector<AccessibleElement> found;
    for (const AccessibleElement& element : journey.Elements()) {
        if (element.Name == name && element.Role == role)
            found.push_back(element);
    }
    return found;
}

/// Waits for exactly one element of that name and role and returns it.
AccessibleElement One(Journey& journey, const QString& name, const QString& role)
{
    std::optional<AccessibleElement> one;
    journey.WaitFor([&] {
        const auto found = Named(journey, name, role);
        if (found.size() == 1)
            one = found.front();
        return one.has_value();
    });
    if (!one)
        throw std::runtime_error(("no single " + role + " named " + name).toStdString());
    return *one;
}

/// The settings window shows no more than one frame, centred in the primary display's work area.
void ExpectOneCentredWindow(Journey& journey)
{
    const AccessibleElement frame = One(journey, WindowTitle, "frame");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(std::abs(frame.Centre().x() - area.center().x()), 2)
        << frame.Bounds.x() << " in " << area.width();
    EXPECT_LE(std::abs(frame.Centre().y() - area.center().y()), 2)
        << frame.Bounds.y() << " in " << area.height();
    EXPECT_EQ(Named(journey, WindowTitle, "frame").size(), 1u);
}

/// What was typed before the search box was clicked did not reach it: the box holds only what came after.
void ExpectSearchUnfocused(Journey& journey)
{
    journey.Type("zzz");
    journey.Click(journey.Get("Search settings").Centre());
    journey.Type("qq");
    EXPECT_TRUE(journey.Find(QString::fromUtf8("No results for “qq”"))) << "typing went into the search box";
    journey.Keys("ctrl+a BackSpace");
    ASSERT_TRUE(journey.Find("Appearance"));
}

/// What settings.json says of demo mode; nothing before it was first saved.
std::optional<bool> DemoModeStored(Journey& journey)
{
    const auto bytes = Files::Read(journey.DataFolder() + "/settings.json");
    if (!bytes)
        return std::nullopt;
    static const QRegularExpression on(R"("demoMode"\s*:\s*true)");
    return on.match(QString::fromUtf8(*bytes)).hasMatch();
}

/// Whether the switch shows its accent fill: blue beside the knob.
bool SwitchShowsOn(Journey& journey, const AccessibleElement& toggle, const QString& screenshot)
{
    const QImage screen = journey.Screenshot(screenshot);
    const QColor beside =
        screen.pixelColor(toggle.Bounds.left() + toggle.Bounds.width() / 4, toggle.Centre().y());
    return beside.blue() > 200 && beside.red() < 80;
}

/// Whether the back and forward buttons draw their chevrons: something clearly lighter than the capsule in the
/// middle of each, where an unknown glyph or a lost button leaves the bare dark fill.
bool ChevronsDrawn(Journey& journey, const QString& screenshot)
{
    const QImage screen = journey.Screenshot(screenshot);
    for (const QString name : {"Back", "Forward"}) {
        const QPoint centre = One(journey, name, "push button").Centre();
        int darkest = 255;
        int lightest = 0;
        for (int y = centre.y() - 7; y <= centre.y() + 7; ++y) {
            for (int x = centre.x() - 7; x <= centre.x() + 7; ++x) {
                const int lightness = screen.pixelColor(x, y).lightness();
                darkest = std::min(darkest, lightness);
                lightest = std::max(lightest, lightness);
            }
        }
        if (lightest - darkest < 15)
            return false;
    }
    return true;
}

} // namespace

TEST(Settings, OpensOneCentredWindowFromTheCommandLineAndTheMenuWithTheSearchUnfocused)
{
    for (const double scale : {1.0, 1.5}) {
        Journey journey({.Arguments = {"--settings:Displays"}, .Scale = scale});
        ASSERT_TRUE(journey.Find("Which displays show the island, full-screen apps and the handle."))
            << "the Displays page";
        const QString suffix = scale == 1 ? "-scale-1" : "-scale-1.5";
        journey.Screenshot("displays" + suffix);
        ExpectOneCentredWindow(journey);
        ExpectSearchUnfocused(journey);

        // The notification-area menu only brings the open window to the front, on its page.
        for (int i = 0; i < 2; ++i)
            journey.ChooseSettingsFromTrayMenu();
        ExpectOneCentredWindow(journey);
        EXPECT_TRUE(journey.Find("Which displays show the island, full-screen apps and the handle."));

        // Closed, the menu makes a new one, at General.
        journey.Click(One(journey, "Close", "push button").Centre());
        ASSERT_TRUE(journey.WaitUntilGone(WindowTitle));
        journey.ChooseSettingsFromTrayMenu();
        ASSERT_TRUE(journey.Find("Start-up, media source, demo mode and resetting everything."));
        ExpectOneCentredWindow(journey);
        // Under Wine the keys typed into a window that the menu has just made were seen in its search box in
        // two runs of three, and are not checked there (docs/platforms.md).
        if (!Journey::UnderWine())
            ExpectSearchUnfocused(journey);
        journey.Screenshot("general" + suffix);
    }
}

TEST(Settings, OpensFromTheOverlaysMenu)
{
    for (const double scale : {1.0, 1.5}) {
        Journey journey({.Scale = scale});
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // A new installation shows the floating pill, which drops when the pointer touches the top centre.
        const QPoint pill(screen.center().x(), int(32 * scale));
        ASSERT_TRUE(journey.WaitForLog("island loaded "));
        ASSERT_TRUE(journey.WaitFor([&] {
            // Touched anew each time, in case the first touch came before the window was shown; the last step
            // stays on the strip, since a window of Wine's is not told of a pointer that jumps into it.
            journey.MoveTo({screen.center().x(), screen.center().y()});
            journey.MoveTo({screen.center().x() - 2, 0});
            journey.MoveTo({screen.center().x(), 0});
            return journey.WaitFor([&] { return journey.Screenshot("pill").pixelColor(pill).lightness() < 30; },
                                   3s);
        })) << "the pill did not drop";
        // Its menu opens at the pointer; the widget panel's entry comes first, then Settings.
        journey.RightClick(QPoint(pill.x() + int(20 * scale), pill.y()));
        // Keys sent before the menu shows go to the window behind it.
        ASSERT_TRUE(journey.Find(QString::fromUtf8("Settings\u2026")));
        journey.Keys("Down Down Return");
        ASSERT_TRUE(journey.Find("Start-up, media source, demo mode and resetting everything."));
        ExpectOneCentredWindow(journey);
        journey.Screenshot(scale == 1 ? "from-overlay-scale-1" : "from-overlay-scale-1.5");
    }
}

TEST(Settings, SearchFiltersTheSidebarWhileThePageStaysAndBackAndForwardRetraceVisits)
{
    Journey journey({.Arguments = {"--settings"}});
    const QString general = "Start-up, media source, demo mode and resetting everything.";
    const QString displays = "Which displays show the island, full-screen apps and the handle.";
    const QString behavior = "How the island opens when the pointer comes near.";
    ASSERT_TRUE(journey.Find(general));

    // "handle" is only in the summary of Displays.
    journey.Click(journey.Get("Search settings").Centre());
    journey.Type("HANDLE");
    ASSERT_TRUE(journey.WaitUntilGone("Appearance"));
    EXPECT_TRUE(journey.Find("Displays"));
    EXPECT_FALSE(journey.Find("Behavior", 1s));
    EXPECT_TRUE(journey.Find(general)) << "the page stays";
    journey.Screenshot("search-handle");

    journey.Click(journey.Get("Displays").Centre());
    ASSERT_TRUE(journey.Find(displays));
    journey.Keys("ctrl+a BackSpace");
    journey.Click(journey.Get("Behavior").Centre());
    ASSERT_TRUE(journey.Find(behavior));

    const QString back = One(journey, "Back", "push button").Name;
    journey.Click(journey.Get(back).Centre());
    ASSERT_TRUE(journey.Find(displays));
    journey.Click(journey.Get("Back").Centre());
    ASSERT_TRUE(journey.Find(general));
    journey.Click(journey.Get("Back").Centre());
    journey.Click(journey.Get("Forward").Centre());
    ASSERT_TRUE(journey.Find(displays));
    EXPECT_TRUE(journey.WaitUntilGone(general)) << "one step forward from General";
    journey.Screenshot("forward-to-displays");
}

TEST(Settings, ResetAllAsksFirstAndThenShowsTheDefaults)
{
    // The cut-out style, whose bar shows at the top while idle; the pill shows nothing there.
    const Testing::SeededData data(
        R"("onboardingCompleted": true, "generalSettings": {"layoutStyle": "vorle"})");
    Journey journey({.Arguments = {"--settings"}, .DataHome = data.Home()});
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const auto cutOutShown = [&](const QString& screenshot) {
        return journey.Screenshot(screenshot).pixelColor(screen.center().x(), 3).lightness() < 30;
    };
    const auto stored = [&](const char* pattern) {
        const auto bytes = Files::Read(journey.DataFolder() + "/settings.json");
        return bytes && QRegularExpression(pattern).match(QString::fromUtf8(*bytes)).hasMatch();
    };
    ASSERT_TRUE(journey.WaitFor([&] { return cutOutShown("cut-out"); }));
    const AccessibleElement demo = One(journey, "Demo mode", "check box");
    journey.Click(demo.Centre());
    ASSERT_TRUE(journey.WaitFor([&] { return DemoModeStored(journey) == true; }));
    ASSERT_TRUE(journey.WaitFor([&] { return SwitchShowsOn(journey, demo, "demo-on"); }));

    journey.Click(One(journey, "Reset all settings", "push button").Centre());
    journey.Click(One(journey, "Cancel", "push button").Centre());
    ASSERT_TRUE(journey.WaitUntilGone("Reset all settings?"));
    journey.Screenshot("reset-cancelled");
    EXPECT_EQ(DemoModeStored(journey), true);
    EXPECT_TRUE(SwitchShowsOn(journey, demo, "demo-still-on"));
    EXPECT_TRUE(cutOutShown("cut-out-kept"));
    EXPECT_TRUE(stored(R"("layoutStyle"\s*:\s*"vorle")"));

    // A visit to Appearance and back, so that both ways hold a step when the page is built again.
    journey.Click(journey.Get("Appearance").Centre());
    journey.Click(journey.Get("Back").Centre());
    ASSERT_TRUE(journey.WaitFor([&] { return Named(journey, "Demo mode", "check box").size() == 1; }));
    EXPECT_TRUE(ChevronsDrawn(journey, "before-reset"));
    journey.Click(One(journey, "Reset all settings", "push button").Centre());
    ASSERT_TRUE(journey.Find("Reset all settings?"));
    journey.Screenshot("reset-question");
    journey.Click(One(journey, "Reset", "push button").Centre());
    ASSERT_TRUE(journey.WaitFor([&] { return DemoModeStored(journey) == false; }));
    const AccessibleElement shown = One(journey, "Demo mode", "check box");
    EXPECT_TRUE(journey.WaitFor([&] { return !SwitchShowsOn(journey, shown, "reset-done"); }))
        << "the page shows the default in force";
    EXPECT_TRUE(journey.WaitFor([&] { return !cutOutShown("pill-again"); })) << "the cut-out stayed";
    EXPECT_TRUE(journey.WaitFor([&] { return stored(R"("layoutStyle"\s*:\s*"pill")"); }));
    EXPECT_TRUE(stored(R"("onboardingCompleted"\s*:\s*true)")) << "the reset brought the tour back";

    // The page built anew keeps the title bar and the visits: forward still leads to Appearance.
    EXPECT_TRUE(ChevronsDrawn(journey, "after-reset"));
    journey.Click(journey.Get("Forward").Centre());
    EXPECT_TRUE(journey.WaitUntilGone("Demo mode")) << "one step forward from General";
    EXPECT_TRUE(journey.Find("Layout style, navigation dock, opening speed and the size of the island."));
    EXPECT_TRUE(ChevronsDrawn(journey, "forward-after-reset"));
}
