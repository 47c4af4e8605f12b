// The first-run tour and the what's-new window as a user meets them: the tour opens by itself on a first start
// and walks its eleven pages; the skip link lands on the layout choice, whose live previews move and whose
// cards reshape the real overlay and the way it opens; launch at login writes and removes the system's entry;
// after an update what's new opens once, shows a release's sections from the top and closes on Escape; the tour
// replayed from the settings is one window and a reset of all settings does not bring it back.
#include "support/Journey.h"
#include "support/SeededData.h"

#include "VorleQuib.Core/Basics/Files.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

using namespace VorleQuib;

namespace {

const QString TourTitle = "VorleQuib Pro";
const QStringList PageTitles = {
    "Welcome to VorleQuib",       "Meet the Vorle",    "Your music, always at hand",
    "A tray for your files",      "Clipboard history", "Make it yours",
    "Keep an eye on your agents", "Choose a layout",   "How should it open?",
    "Start with your computer",   "You're all set",
};

/// Waits for exactly one element of that name and role and returns it.
AccessibleElement One(Journey& journey, const QString& name, const QString& role, Seconds patience = 20s)
{
    std::optional<AccessibleElement> one;
    journey.WaitFor(
        [&] {
            one.reset();
            int count = 0;
            for (const AccessibleElement& element : journey.Elements()) {
                if (element.Name == name && element.Role == role && !element.Bounds.isEmpty()) {
                    one = element;
                    ++count;
                }
            }
            if (count != 1)
                one.reset();
            return one.has_value();
        },
        patience);
    if (!one)
        throw std::runtime_error(("no single " + role + " named " + name).toStdString());
    return *one;
}

int Count(Journey& journey, const QString& name, const QString& role)
{
    int count = 0;
    for (const AccessibleElement& element : journey.Elements())
        count += element.Name == name && element.Role == role;
    return count;
}

QString Settings(Journey& journey)
{
    return QString::fromUtf8(Files::Read(journey.DataFolder() + "/settings.json").value_or(QByteArray()));
}

bool Stored(Journey& journey, const QString& key, const QString& value)
{
    return journey.WaitFor(
        [&] { return Settings(journey).contains(QRegularExpression('"' + key + R"("\s*:\s*"?)" + value)); });
}

bool Dark(const QImage& screen, QPoint point)
{
    return screen.pixelColor(point).lightness() < 24;
}

/// Waits until the part of the screen under `element` changes from what it showed first: the preview moves.
bool Moves(Journey& journey, const AccessibleElement& element, const QString& name)
{
    const QImage first = journey.Screenshot(name + "-a").copy(element.Bounds);
    return journey.WaitFor([&] { return journey.Screenshot(name + "-b").copy(element.Bounds) != first; }, 5s);
}

/// Whether the system starts the program at login: the autostart entry on Linux, the Run key under Wine.
bool LaunchesAtLogin()
{
    if (!Journey::UnderWine()) {
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + "/.config");
        return QFile::exists(config + "/autostart/VorleQuib.desktop");
    }
    QProcess query;
    query.start("wine",
                {"reg", "query", R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Run)", "/v", "VorleQuib"});
    query.waitForFinished(30000);
    return query.exitCode() == 0 && query.readAllStandardOutput().contains("VorleQuib");
}

} // namespace

TEST(Onboarding, AFirstStartOpensTheTourWhichWalksToItsEndAndTheNextStartShowsNothing)
{
    Journey journey({.FirstRun = true});
    ASSERT_TRUE(journey.WaitForLog("onboarding: version 0 -> 1.0.2, tour=True, whatsNew=False"));
    One(journey, TourTitle, "frame");
    for (int page = 0; page < PageTitles.size(); ++page) {
        ASSERT_TRUE(journey.Find(PageTitles[page])) << PageTitles[page].toStdString();
        journey.Screenshot(QString("page-%1").arg(page, 2, 10, QChar('0')));
        const QString button = page == 0 ? "Take the tour" : page == 10 ? "Start using VorleQuib" : "Continue";
        journey.Click(One(journey, button, "push button").Centre());
    }
    ASSERT_TRUE(journey.WaitUntilGone(TourTitle));
    EXPECT_TRUE(Stored(journey, "onboardingCompleted", "true"));
    EXPECT_TRUE(journey.IsRunning());
    journey.End();
    // The next start on the same files (under Wine they live in the prefix, which it keeps).
    Journey again({.DataHome = journey.DataHome(), .FirstRun = true});
    ASSERT_TRUE(again.WaitForLog("onboarding: version 1.0.2 -> 1.0.2, tour=False, whatsNew=False"));
    EXPECT_FALSE(again.Find(TourTitle, 2s));
    EXPECT_FALSE(again.Find("What's New", 1s));
}

TEST(Onboarding, SkipLandsOnTheChoicesWhichShapeTheRealOverlayAndLaunchAtLogin)
{
    Journey journey({.FirstRun = true});
    journey.Click(One(journey, "Skip the tour", "link").Centre());
    ASSERT_TRUE(journey.Find(PageTitles[7]));
    const AccessibleElement pill = One(journey, "Pill", "list item");
    const AccessibleElement island = One(journey, "Island", "list item");
    EXPECT_TRUE(Moves(journey, pill, "pill-preview")) << "the pill's preview stands still";
    EXPECT_TRUE(Moves(journey, island, "island-preview")) << "the cut-out's preview stands still";

    const int centre = journey.Screenshot("layout-page").width() / 2;
    journey.Click(island.Centre());
    ASSERT_TRUE(Stored(journey, "layoutStyle", "vorle"));
    EXPECT_TRUE(journey.WaitFor([&] {
        return Dark(journey.Screenshot("cut-out"), {centre, 3});
    })) << "the overlay kept its pill";

    journey.Click(One(journey, "Continue", "push button").Centre());
    ASSERT_TRUE(journey.Find(PageTitles[8]));
    const AccessibleElement hover = One(journey, "Open on hover", "list item");
    EXPECT_TRUE(Moves(journey, hover, "hover-preview"));
    journey.Click(hover.Centre());
    ASSERT_TRUE(Stored(journey, "alwaysOpenVorleOnHover", "true"));
    journey.MoveTo({centre, 3});
    EXPECT_TRUE(journey.WaitFor([&] {
        return Dark(journey.Screenshot("hover-open"), {centre, 60});
    })) << "resting on the overlay did not open it";
    journey.MoveTo({centre, 900});
    ASSERT_TRUE(journey.WaitFor([&] { return !Dark(journey.Screenshot("hover-left"), {centre, 60}); }));

    journey.Click(One(journey, "Continue", "push button").Centre());
    ASSERT_TRUE(journey.Find(PageTitles[9]));
    EXPECT_FALSE(LaunchesAtLogin());
    const AccessibleElement login = One(journey, "Launch at Login", "check box");
    journey.Screenshot("login-page");
    journey.Click(login.Centre());
    EXPECT_TRUE(journey.WaitFor(LaunchesAtLogin)) << "no entry appeared";
    journey.Screenshot("login-on");
    journey.Click(login.Centre());
    EXPECT_TRUE(journey.WaitFor([] { return !LaunchesAtLogin(); })) << "the entry stayed";
}

TEST(Onboarding, AfterAnUpdateWhatsNewOpensOnceAndEscapeClosesIt)
{
    const Testing::SeededData data(R"("onboardingCompleted": true, "lastVersionNumber": "1.0.1")");
    {
        Journey journey({.DataHome = data.Home()});
        ASSERT_TRUE(journey.WaitForLog("onboarding: version 1.0.1 -> 1.0.2, tour=False, whatsNew=True"));
        One(journey, "What's New", "frame");
        journey.Screenshot("whats-new");
        journey.Click(One(journey, "Version 1.0.0", "list item").Centre());
        const AccessibleElement top = journey.Get("THE VORLE", 5s);
        for (const char* section : {"MUSIC", "WIDGETS"})
            EXPECT_TRUE(journey.Find(section, 5s)) << section;
        journey.Screenshot("release-1.0.0");
        // The last two of its five sections lie below: the detail scrolls down to them.
        journey.Scroll(top.Centre(), 30);
        for (const char* section : {"FILES AND MEDIA", "WORK"})
            EXPECT_TRUE(journey.Find(section, 5s)) << section;
        EXPECT_TRUE(journey.WaitFor([&] {
            const auto moved = journey.Find("THE VORLE", 1s);
            return !moved || moved->Bounds != top.Bounds;
        })) << "the detail did not scroll";
        journey.Screenshot("release-1.0.0-end");
        // Another release and this one again: its detail starts from the top.
        journey.Click(One(journey, "Version 1.0.1", "list item").Centre());
        journey.Click(One(journey, "Version 1.0.0", "list item").Centre());
        EXPECT_TRUE(journey.WaitFor([&] {
            const auto again = journey.Find("THE VORLE", 1s);
            return again && again->Bounds == top.Bounds;
        })) << "the detail kept its place";
        journey.Keys("Escape");
        EXPECT_TRUE(journey.WaitUntilGone("What's New"));
        EXPECT_TRUE(Stored(journey, "lastVersionNumber", "1.0.2"));
        EXPECT_TRUE(journey.IsRunning());
    }
    Journey again({.DataHome = data.Home()});
    ASSERT_TRUE(again.WaitForLog("onboarding: version 1.0.2 -> 1.0.2, tour=False, whatsNew=False"));
    EXPECT_FALSE(again.Find("What's New", 2s));
}

TEST(Onboarding, TheTourReplayedTwiceIsOneWindowAndAResetDoesNotBringItBack)
{
    Journey journey({.Arguments = {"--settings"}});
    ASSERT_TRUE(journey.WaitForLog("tour=False"));
    const AccessibleElement show = One(journey, "Show tour", "push button");
    journey.Click(show.Centre());
    One(journey, TourTitle, "frame");
    journey.Click(show.Centre());
    ASSERT_TRUE(journey.Find(PageTitles[0]));
    journey.Screenshot("replayed-twice");
    EXPECT_EQ(Count(journey, TourTitle, "frame"), 1);
    journey.Click(One(journey, TourTitle, "frame").Centre());
    journey.Keys("Escape");
    ASSERT_TRUE(journey.WaitUntilGone(TourTitle));

    journey.Click(One(journey, "Reset all settings", "push button").Centre());
    journey.Click(One(journey, "Reset", "push button").Centre());
    ASSERT_TRUE(journey.WaitUntilGone("Reset all settings?"));
    EXPECT_FALSE(journey.Find(TourTitle, 2s));
    EXPECT_TRUE(Stored(journey, "onboardingCompleted", "true"));
}

TEST(Onboarding, WithTheSystemsAnimationsOffThePreviewsAreStillFrames)
{
    if (!Journey::UnderWine())
        GTEST_SKIP() << "X11 has no switch for animations";
    // The animations of windows' content are a bit of the user's preference mask, as the system stores it.
    const auto preferences = [](const char* mask) {
        QProcess::execute("wine", {"reg", "add", R"(HKCU\Control Panel\Desktop)", "/v", "UserPreferencesMask",
                                   "/t", "REG_BINARY", "/d", mask, "/f"});
    };
    preferences("3000028010000000");
    struct Restore {
        std::function<void()> Action;
        ~Restore() { Action(); }
    } restore{[&] { preferences("3000028012000000"); }};

    Journey journey({.FirstRun = true});
    journey.Click(One(journey, "Skip the tour", "link").Centre());
    ASSERT_TRUE(journey.Find(PageTitles[7]));
    const AccessibleElement pill = One(journey, "Pill", "list item");
    journey.Screenshot("still-layout-page");
    EXPECT_FALSE(Moves(journey, pill, "still-pill")) << "the preview moves with animations off";
    journey.Click(One(journey, "Continue", "push button").Centre());
    ASSERT_TRUE(journey.Find(PageTitles[8]));
    const AccessibleElement click = One(journey, "Open on click", "list item");
    journey.Screenshot("still-opening-page");
    EXPECT_FALSE(Moves(journey, click, "still-click"));
}
