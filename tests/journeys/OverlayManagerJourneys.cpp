// The overlay manager on the throw-away desktop, driven by real input: the dock switches workspaces in each of
// its styles while the views keep their state and the tray's count follows; a full-screen program collapses the
// overlay of its display until it ends; a second monitor gets an overlay of its own after one rebuild; Pause in
// the notification-area menu hides the overlays and Resume brings them back. The stage program runs the manager
// over workspaces of its own; the full-screen and second-monitor journeys run the program itself.

#include "support/Journey.h"
#include "support/SeededData.h"

#include <QProcess>
#include <QRegularExpression>

using namespace VorleQuib;

namespace {

struct Stage {
    explicit Stage(QStringList arguments, double scale = 1)
        : journey({.Program = Journey::TestProgram("ManagerStage"),
                   .Arguments = WithSystem(std::move(arguments)),
                   .Scale = scale}),
          scale(scale)
    {
        Loaded();
    }

    /// The program itself in the cut-out style, in place of the stage.
    struct Program {};
    explicit Stage(Program)
        : data(std::make_optional<Testing::SeededData>(
              R"("onboardingCompleted": true, "generalSettings": {"layoutStyle": "vorle"})")),
          journey({.DataHome = data->Home()}), scale(1)
    {
        Loaded();
    }

    void Loaded()
    {
        if (!journey.WaitForLog("island loaded "))
            throw std::runtime_error("the overlay's content never loaded");
        width = journey.Screenshot("start").width();
    }

    /// Under Wine the window manager takes an activation away again, which closes a panel that took the
    /// foreground; there the panel opens without it.
    static QStringList WithSystem(QStringList arguments)
    {
        if (Journey::UnderWine())
            arguments << "--no-foreground";
        return arguments;
    }

    QPoint TopCentre(double y) const { return {width / 2, int(y * scale)}; }
    /// Clicks the closed shape, coming from beside it: under Wine a window is not told of a pointer that jumps
    /// in.
    void ClickShape()
    {
        journey.MoveTo(TopCentre(4) + QPoint(-2, 0));
        journey.Click(TopCentre(4));
    }
    /// Clicks an element, coming from just beside it, once it has come to rest: the dock moves with the shape.
    void ClickNamed(const QString& name)
    {
        QRect bounds = journey.Get(name).Bounds;
        for (int look = 0; look < 20; ++look) {
            QRect again;
            journey.WaitFor([&] { return (again = journey.Get(name).Bounds) != bounds; }, 300ms);
            if (again == bounds)
                break;
            bounds = again;
        }
        const QPoint centre = bounds.center();
        journey.MoveTo(centre + QPoint(-2, 0));
        journey.Click(centre);
    }
    void MoveAway() { journey.MoveTo({width / 2, int(700 * scale)}); }

    int Count(const QString& text) const { return int(journey.Log().filter(text).size()); }

    /// The idle cut-out is a black bar at the top centre.
    bool DarkAtTop() { return journey.Screenshot("probe").pixelColor(TopCentre(3)).lightness() < 30; }

    /// Pixels of the dock's badge colour, which the widgets' card shares.
    static int BadgePixels(const QImage& screen)
    {
        int count = 0;
        for (int y = 0; y < std::min(screen.height(), 700); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                const QColor c = screen.pixelColor(x, y);
                count += std::abs(c.red() - 10) < 12 && std::abs(c.green() - 132) < 12 &&
                         std::abs(c.blue() - 255) < 12;
            }
        }
        return count;
    }

    /// Brings up the dock's button for a workspace. The dock moves with the shape, and the dots turn into
    /// buttons only while the pointer is over them: they are found by the wider row that the buttons draw.
    void ShowDock(const QString& title, const AccessibleElement& content)
    {
        for (int y = content.Bounds.bottom() + 4; y < content.Bounds.bottom() + int(160 * scale); y += 4) {
            if (!dots && journey.Find(title, 1s))
                return;
            journey.MoveTo({width / 2, y});
            if (dots && journey.WaitFor(
                            [&] {
                                const QImage screen = journey.Screenshot("dock");
                                const auto dark = [&](int x) {
                                    return screen.pixelColor(x, y).lightness() < 30;
                                };
                                return dark(width / 2 - int(45 * scale)) && !dark(width / 2 - int(70 * scale));
                            },
                            300ms))
                return;
        }
    }
    void ClickDock(const QString& title, const AccessibleElement& content)
    {
        ShowDock(title, content);
        ClickNamed(title);
    }

    std::optional<Testing::SeededData> data;
    Journey journey;
    double scale;
    int width = 0;
    bool dots = false;
};

const QString Styles[] = {"compact", "icons", "dots", "invorle"};

/// The stage's icon in the notification area: the innermost small window in the area's panel. The overlay's
/// band covers the area on this desktop, so the click is sent to the icon's window itself.
struct TrayIcon {
    QString Window;
    /// Its centre on the screen.
    QPoint Centre;
};

std::optional<TrayIcon> TrayIconWindow()
{
    QProcess tree;
    tree.start("xwininfo", {"-root", "-tree"});
    tree.waitForFinished(10000);
    static const QRegularExpression line(
        R"(^(\s*)(0x[0-9a-f]+) .* (\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+))");
    std::optional<TrayIcon> icon;
    qsizetype panelIndent = -1;
    for (const QString& text : QString::fromLocal8Bit(tree.readAllStandardOutput()).split('\n')) {
        const auto match = line.match(text);
        if (!match.hasMatch())
            continue;
        const qsizetype indent = match.captured(1).size();
        if (text.contains(R"("panel": ("panel" "trayer"))")) {
            panelIndent = indent;
            continue;
        }
        if (panelIndent < 0)
            continue;
        if (indent <= panelIndent)
            break;
        const auto iconSized = [](int length) { return length >= 16 && length <= 32; };
        const int width = match.captured(3).toInt();
        const int height = match.captured(4).toInt();
        if (iconSized(width) && iconSized(height))
            icon = TrayIcon{match.captured(2),
                            {match.captured(5).toInt() + width / 2, match.captured(6).toInt() + height / 2}};
    }
    return icon;
}

} // namespace

TEST(OverlayManager, TheDockSwitchesWorkspacesInEveryStyleAndViewsKeepTheirState)
{
    for (const QString& style : Styles) {
        for (const double scale : {1.0, 1.5}) {
            if (scale == 1.5 && style != "compact" && style != "invorle")
                continue;
            const QString name = style + (scale == 1 ? "-1" : "-1.5");
            Stage stage({"--dock=" + style}, scale);
            stage.dots = style == "dots";
            stage.MoveAway();
            stage.ClickShape();
            stage.journey.Get("StageWidgets");
            stage.journey.Screenshot(name + "-opened");
            stage.ClickNamed("StageCounter 0");
            const AccessibleElement counted = stage.journey.Get("StageCounter 1");
            stage.journey.Screenshot(name + "-widgets");

            stage.ClickDock("Music", stage.journey.Get("StageWidgets"));
            const AccessibleElement music = stage.journey.Get("StageMusic");
            stage.journey.Screenshot(name + "-music");

            stage.ClickDock("Tray", music);
            const AccessibleElement tray = stage.journey.Get("StageTray");
            stage.ClickDock("Tray", tray);
            const int before = Stage::BadgePixels(stage.journey.Screenshot(name + "-tray"));
            stage.ClickNamed("StageAddFile 0");
            stage.journey.Get("StageAddFile 1");
            stage.ShowDock("Tray", tray);
            // A labelled compact tab shows its count in a pill of its own colour; the others get the blue
            // badge.
            if (style != "compact") {
                EXPECT_TRUE(stage.journey.WaitFor([&] {
                    return Stage::BadgePixels(stage.journey.Screenshot(name + "-tray-count")) > before;
                })) << name;
            } else {
                stage.journey.Screenshot(name + "-tray-count");
            }

            // Back on the widgets: the same view, its count kept, built only once. Parked views stay in the
            // tree, so the blue card itself is waited for.
            stage.ClickDock("Widgets", tray);
            EXPECT_TRUE(stage.journey.WaitFor([&] {
                return Stage::BadgePixels(stage.journey.Screenshot(name + "-widgets-again")) > 5000;
            })) << name;
            stage.journey.Get("StageCounter 1");
            EXPECT_EQ(stage.Count("stage: built the widgets"), 1) << name;
            stage.journey.Keys("Escape");
        }
    }
}

TEST(OverlayManager, AFullScreenProgramCollapsesItsDisplaysOverlayUntilItEnds)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "the full-screen program here is an xterm, which is none of Wine's windows";
    Stage stage(Stage::Program{});
    stage.MoveAway();
    ASSERT_TRUE(stage.journey.WaitFor([&] { return stage.DarkAtTop(); }));
    const int motions = stage.Count("motion ");

    QProcess xterm;
    xterm.start("xterm", {"-fullscreen", "-bg", "gray30", "-e", "sleep 600"});
    ASSERT_TRUE(xterm.waitForStarted());
    EXPECT_TRUE(stage.journey.WaitFor([&] { return stage.Count("motion ") > motions; }, 5s))
        << "the overlay did not collapse over the full-screen program";
    stage.journey.Screenshot("fullscreen");

    const int collapsed = stage.Count("motion ");
    xterm.kill();
    xterm.waitForFinished();
    EXPECT_TRUE(stage.journey.WaitFor([&] { return stage.Count("motion ") > collapsed; }, 5s))
        << "the overlay did not come back";
    EXPECT_TRUE(stage.journey.WaitFor([&] { return stage.DarkAtTop(); }));
    stage.journey.Screenshot("fullscreen-ended");
}

TEST(OverlayManager, ASecondMonitorGetsAnOverlayOfItsOwnAfterOneRebuild)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "Wine does not follow monitors that the display server is told of while it runs";
    Stage stage(Stage::Program{});
    const int half = stage.width / 2;
    const QString size = QString::number(half) + "x1080";
    QProcess xrandr;
    const auto run = [&](QStringList arguments) {
        xrandr.start("xrandr", arguments);
        return xrandr.waitForFinished(10000) && xrandr.exitCode() == 0;
    };
    ASSERT_TRUE(run({"--setmonitor", "VorleLeft", QString("%1/254x1080/286+0+0").arg(half), "screen"}));
    ASSERT_TRUE(run({"--setmonitor", "VorleRight", QString("%1/254x1080/286+%1+0").arg(half), "none"}));

    EXPECT_TRUE(stage.journey.WaitFor([&] { return stage.Count(" on " + size) >= 2; }, 10s));
    stage.MoveAway();
    // The burst of changes made one rebuild: one window on each half, and no more after a quiet while.
    EXPECT_FALSE(stage.journey.WaitFor([&] { return stage.Count(" on " + size) > 2; }, 3s));
    // The harness sees the primary monitor only now; the whole screen shows both cut-outs.
    const QString whole = stage.journey.ScreenshotPath("two-monitors");
    ASSERT_EQ(QProcess::execute("import", {"-window", "root", whole}), 0);
    const QImage screen(whole);
    EXPECT_LT(screen.pixelColor(half / 2, 3).lightness(), 30);
    EXPECT_LT(screen.pixelColor(half + half / 2, 3).lightness(), 30);

    run({"--delmonitor", "VorleRight"});
    run({"--delmonitor", "VorleLeft"});
}

TEST(OverlayManager, PauseHidesEveryOverlayAndResumeBringsThemBack)
{
    Stage stage(QStringList{});
    stage.MoveAway();
    ASSERT_TRUE(stage.journey.WaitFor([&] { return stage.DarkAtTop(); }));

    // The program's icon in the notification area: its menu opens on a right click, and Pause is its third
    // item.
    const auto choosePauseItem = [&](const QString& shot) {
        const QColor before = stage.journey.Screenshot(shot).pixelColor(stage.width - 60, 60);
        const auto opened = [&] {
            return stage.journey.Screenshot(shot).pixelColor(stage.width - 60, 60) != before;
        };
        bool open = false;
        if (Journey::UnderWine()) {
            // Wine's notification area passes no click on to the icon: the menu is asked for as the area does.
            const std::optional<QPoint> icon = stage.journey.TrayIcon();
            open = icon && stage.journey.OpenTrayMenu(*icon);
        } else {
            const std::optional<TrayIcon> icon = TrayIconWindow();
            if (!icon)
                throw std::runtime_error("the notification area shows no icon of the stage");
            // A right click opens it; a click does too, which serves when a menu has only just closed. Where
            // the overlay's band takes the pointer, the click is sent to the icon's window.
            stage.journey.RightClick(icon->Centre);
            open = stage.journey.WaitFor(opened, 3s);
            for (const char* button : {"3", "1", "3"}) {
                if (open)
                    break;
                QProcess::execute("xdotool", {"mousemove", "--window", icon->Window, "8", "8", "click",
                                              "--window", icon->Window, button});
                open = stage.journey.WaitFor(opened, 4s);
            }
        }
        if (!open)
            throw std::runtime_error("the notification-area menu did not open");
        stage.journey.Keys("Down Down Down Return");
    };
    choosePauseItem("menu");
    ASSERT_TRUE(stage.journey.WaitForLog("stage: paused"));
    stage.MoveAway();
    EXPECT_TRUE(stage.journey.WaitFor([&] { return !stage.DarkAtTop(); }));
    stage.journey.Screenshot("paused");

    choosePauseItem("menu-paused");
    ASSERT_TRUE(stage.journey.WaitForLog("stage: resumed"));
    stage.MoveAway();
    EXPECT_TRUE(stage.journey.WaitFor([&] { return stage.DarkAtTop(); }));
    stage.journey.Screenshot("resumed");
}
