// The Appearance, Displays and Behavior pages of the program's settings window as a user meets them, with the
// program's overlays running: choosing the cut-out style and dragging the width slider changes the overlay live
// and previews it without taking the keyboard from the settings window, and the width lasts to the next start;
// switching the overlay off for one of two displays, but never for the last one; typing a handle width beyond
// the range commits the largest; and opening the panel on hover alone.

#include "support/Journey.h"
#include "support/SeededData.h"

#include "VorleQuib.Core/Basics/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

const QString WindowTitle = "VorleQuib Settings";

/// The program itself on a settings page, over data of its own; `cutOut` starts it in the cut-out style rather
/// than the first start's pill. `dataHome` starts it again on the data of an earlier one, as it is.
struct OnPage {
    explicit OnPage(const QString& section, bool cutOut = false, double scale = 1, const QString& dataHome = {})
        : data(dataHome.isEmpty() ? std::make_optional<SeededData>(
                                        QString(R"("onboardingCompleted": true, "generalSettings": )"
                                                R"({"layoutStyle": "%1"})")
                                            .arg(cutOut ? "vorle" : "pill"))
                                  : std::nullopt),
          journey({.Arguments = {"--settings:" + section},
                   .Scale = scale,
                   .DataHome = data ? data->Home() : dataHome})
    {
    }
    std::optional<SeededData> data;
    Journey journey;
};

/// Waits for an element of that name and role and returns the last one listed.
AccessibleElement Get(Journey& journey, const QString& name, const QString& role)
{
    std::optional<AccessibleElement> found;
    journey.WaitFor([&] {
        found.reset();
        for (const AccessibleElement& element : journey.Elements())
            if (element.Name == name && element.Role == role && !element.Bounds.isEmpty())
                found = element;
        return found.has_value();
    });
    if (!found) {
        QStringList seen;
        for (const AccessibleElement& element : journey.Elements())
            seen << element.Name + " (" + element.Role + ")";
        throw std::runtime_error(
            ("no " + role + " named " + name + "; there are " + seen.join(", ")).toStdString());
    }
    return *found;
}

/// What settings.json holds under `key`: a number, a name without its quotes, or a list as written; empty
/// before it was saved.
QString Stored(Journey& journey, const QString& key)
{
    const auto bytes = Files::Read(journey.DataFolder() + "/settings.json");
    if (!bytes)
        return {};
    const QRegularExpression field('"' + key + R"("\s*:\s*(\[[^\]]*\]|"[^"]*"|[^,}\s]+))");
    QString value = field.match(QString::fromUtf8(*bytes)).captured(1);
    value.remove(QRegularExpression(R"(\s)"));
    if (value.startsWith('"'))
        value = value.mid(1, value.size() - 2);
    return value;
}

bool WaitForStored(Journey& journey, const QString& key, const QString& value)
{
    return journey.WaitFor([&] { return Stored(journey, key) == value; });
}

/// Runs xdotool on the desktop's X server, which Wine's windows are on too.
QString XdoTool(const QStringList& arguments)
{
    QProcess tool;
    tool.start("xdotool", arguments);
    tool.waitForFinished(10000);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

/// The name of the window that has the keyboard: the X focus, which Wine sets itself for its windows, where the
/// window manager knows of no active window.
QString ActiveWindowName()
{
    return XdoTool({"getwindowfocus", "getwindowname"});
}

/// Presses at `from`, moves in steps to `to` and lets go there, as a hand drags.
void Drag(Journey& journey, QPoint from, QPoint to)
{
    journey.MoveTo(from);
    XdoTool({"mousedown", "1"});
    for (int step = 1; step <= 8; ++step)
        journey.MoveTo(from + (to - from) * step / 8);
    XdoTool({"mouseup", "1"});
}

/// Waits for the settings window and the overlay.
void OpenOnPage(Journey& journey)
{
    if (!journey.WaitForLog("island loaded "))
        throw std::runtime_error("the overlay never showed");
    journey.Get(WindowTitle);
}

/// Whether the overlay's black shape covers the point of the screen.
bool Dark(const QImage& screen, QPoint point)
{
    return screen.pixelColor(point).lightness() < 24;
}

/// How wide the overlay's black shape is on the screen's row `y` through its centre.
int ShapeWidth(const QImage& screen, int y)
{
    const int centre = screen.width() / 2;
    int left = centre;
    int right = centre;
    while (left > 0 && Dark(screen, {left - 1, y}))
        --left;
    while (right < screen.width() - 1 && Dark(screen, {right + 1, y}))
        ++right;
    return Dark(screen, {centre, y}) ? right - left + 1 : 0;
}

/// Opens the cut-out's panel with a click, waits for it to come to rest and returns its width; leaving closes
/// it.
int OpenPanelWidth(Journey& journey, int centre, const QString& screenshot)
{
    journey.MoveTo({centre - 2, 4});
    journey.Click(QPoint(centre, 4));
    // At rest when two looks half a second apart agree.
    int width = 0;
    journey.WaitFor([&] {
        const int before = width;
        journey.WaitFor([] { return false; }, 500ms);
        width = ShapeWidth(journey.Screenshot(screenshot), 10);
        return width > 300 && width == before;
    });
    journey.MoveTo({centre, 900});
    journey.WaitFor([&] { return !Dark(journey.Screenshot("left"), {centre, 60}); });
    return width;
}

/// Splits the desktop's 1920 × 1080 screen into two monitors side by side while it lives, as a second display
/// plugged in.
/// The whole X screen, over every monitor, also saved as the journey's screenshot of that name.
QImage WholeScreen(Journey& journey, const QString& name)
{
    const QString path = journey.ScreenshotPath(name);
    QDir().mkpath(QFileInfo(path).path());
    QProcess::execute("import", {"-window", "root", path});
    return QImage(path);
}

struct TwoMonitors {
    TwoMonitors()
    {
        QProcess::execute("xrandr", {"--setmonitor", "VorleLeft", "960/254x1080/286+0+0", "screen"});
        QProcess::execute("xrandr", {"--setmonitor", "VorleRight", "960/254x1080/286+960+0", "none"});
    }
    ~TwoMonitors()
    {
        QProcess::execute("xrandr", {"--delmonitor", "VorleRight"});
        QProcess::execute("xrandr", {"--delmonitor", "VorleLeft"});
    }
};

} // namespace

TEST(Appearance, CutOutAndWidthChangeTheOverlayLiveWithoutTakingTheKeyboard)
{
    OnPage page("Appearance");
    Journey& journey = page.journey;
    OpenOnPage(journey);
    const int centre = journey.Screenshot("appearance").width() / 2;
    const auto open = [&](const QString& screenshot) {
        return Dark(journey.Screenshot(screenshot), {centre, 60});
    };

    // A first start floats the pill; the tile puts the cut-out at the top edge, without a preview.
    journey.Click(Get(journey, "Island", "push button").Centre());
    ASSERT_TRUE(WaitForStored(journey, "layoutStyle", "vorle"));
    EXPECT_TRUE(journey.WaitFor([&] { return Dark(journey.Screenshot("cut-out"), {centre, 5}); }));
    EXPECT_FALSE(journey.WaitFor([&] { return open("cut-out-stays-closed"); }, 2s))
        << "choosing the style previewed";

    // Dragging the width slider writes as it goes and opens the overlay to show it.
    const AccessibleElement width = Get(journey, "Width", "slider");
    const QPoint thumb(width.Bounds.left() + 9 + (width.Bounds.width() - 18) * 24 / 104,
                       width.Bounds.center().y());
    Drag(journey, thumb, {width.Bounds.right() - 4, thumb.y()});
    EXPECT_TRUE(journey.WaitFor([&] { return open("width-preview"); }))
        << "the preview never opened the overlay";
    bool number = false;
    EXPECT_TRUE(journey.WaitFor([&] { return Stored(journey, "islandWidthOffset").toDouble(&number) > 40; }))
        << Stored(journey, "islandWidthOffset").toStdString();
    // The preview closes by itself, 1.4 s after the last change.
    EXPECT_TRUE(journey.WaitFor([&] { return !open("width-closed"); }));

    // A click on the track jumps there and previews again, leaving the keyboard with the settings window.
    journey.Click(QPoint(width.Bounds.left() + width.Bounds.width() / 2, thumb.y()));
    EXPECT_TRUE(journey.WaitFor([&] { return open("click-preview"); }));
    EXPECT_EQ(ActiveWindowName(), WindowTitle) << "the preview took the keyboard";
    EXPECT_TRUE(journey.WaitFor([&] { return !open("click-closed"); }));
    EXPECT_EQ(ActiveWindowName(), WindowTitle);
    EXPECT_TRUE(journey.WaitFor([&] {
        const double offset = Stored(journey, "islandWidthOffset").toDouble(&number);
        return number && offset > 20 && offset < 40;
    })) << Stored(journey, "islandWidthOffset").toStdString();
    const QString offset = Stored(journey, "islandWidthOffset");
    const int opened = OpenPanelWidth(journey, centre, "opened");

    // The next start keeps the width.
    const QString dataHome = journey.DataHome();
    journey.End();
    OnPage again("Appearance", true, 1, dataHome);
    OpenOnPage(again.journey);
    EXPECT_EQ(Stored(again.journey, "islandWidthOffset"), offset);
    EXPECT_NEAR(OpenPanelWidth(again.journey, centre, "opened-again"), opened, 2)
        << "the open panel's width after the restart";
    again.journey.Screenshot("restarted");
}

TEST(Appearance, PagesLookTheSameAtOneAndAHalf)
{
    for (const char* section : {"Appearance", "Displays"}) {
        OnPage page(section, false, 1.5);
        Journey& journey = page.journey;
        ASSERT_TRUE(journey.WaitForLog("island loaded "));
        journey.Get(WindowTitle);
        journey.Get(section == QString("Appearance") ? "Island" : "All Displays");
        journey.Screenshot(QString(section) + "-1.5");
    }
}

TEST(Displays, OneOfTwoDisplaysSwitchesOffButNeverTheLast)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "Wine does not see monitors that the display server is told of while it runs";
    // The page lists the displays connected when it was built.
    const TwoMonitors monitors;
    OnPage page("Displays", true);
    Journey& journey = page.journey;
    OpenOnPage(journey);
    const QPoint left(480, 3), right(1440, 3);
    ASSERT_TRUE(journey.WaitFor([&] {
        const QImage screen = WholeScreen(journey, "two-displays");
        return Dark(screen, left) && Dark(screen, right);
    })) << "no overlay on each display";

    const AccessibleElement second = Get(journey, "VorleRight", "check box");
    WholeScreen(journey, "displays-page");
    journey.Click(second.Centre());
    ASSERT_TRUE(WaitForStored(journey, "displaySelection", "custom"));
    EXPECT_EQ(Stored(journey, "selectedDisplays"), R"(["VorleLeft"])");
    EXPECT_TRUE(journey.WaitFor([&] {
        const QImage screen = WholeScreen(journey, "right-off");
        return Dark(screen, left) && !Dark(screen, right);
    })) << "the switched-off display kept its overlay";
    EXPECT_TRUE(journey.Find("On 1 of 2 displays"));

    // The last display that shows the overlay cannot be switched off.
    journey.Click(Get(journey, "VorleLeft", "check box").Centre());
    EXPECT_FALSE(
        journey.WaitFor([&] { return Stored(journey, "selectedDisplays") != R"(["VorleLeft"])"; }, 3s));
    EXPECT_TRUE(Dark(WholeScreen(journey, "left-stays"), left));

    journey.Click(Get(journey, "VorleRight", "check box").Centre());
    ASSERT_TRUE(WaitForStored(journey, "displaySelection", "all"));
    EXPECT_TRUE(journey.WaitFor([&] {
        const QImage screen = WholeScreen(journey, "both-again");
        return Dark(screen, left) && Dark(screen, right);
    }));
}

TEST(Displays, ATypedHandleWidthBeyondTheRangeCommitsTheLargest)
{
    OnPage page("Displays", true);
    Journey& journey = page.journey;
    OpenOnPage(journey);
    const int centre = journey.Screenshot("start").width() / 2;
    // The standard handle is 184 wide: dark at the centre, not 110 beside it.
    EXPECT_TRUE(journey.WaitFor([&] { return Dark(journey.Screenshot("standard"), {centre, 3}); }));
    EXPECT_FALSE(Dark(journey.Screenshot("standard"), {centre + 110, 3}));

    const AccessibleElement box = Get(journey, "Handle Width", "text");
    journey.Screenshot("handle-card");
    journey.Click(box.Centre());
    journey.Keys("ctrl+a");
    journey.Type("999");
    journey.Keys("Return");
    ASSERT_TRUE(WaitForStored(journey, "handleSize", "[250,8]")) << Stored(journey, "handleSize").toStdString();
    EXPECT_TRUE(journey.WaitFor([&] {
        return Dark(journey.Screenshot("widened"), {centre + 110, 3});
    })) << "the handle did not widen";
}

TEST(Behavior, OpenOnHoverOpensThePanelWithoutAClick)
{
    OnPage page("Behavior", true);
    Journey& journey = page.journey;
    OpenOnPage(journey);
    const int centre = journey.Screenshot("start").width() / 2;
    // Without it, resting on the shape opens nothing.
    journey.MoveTo({centre, 4});
    EXPECT_FALSE(journey.WaitFor([&] { return Dark(journey.Screenshot("hover-closed"), {centre, 60}); }, 3s));
    journey.MoveTo({centre, 900});

    journey.Click(Get(journey, "Always open on hover", "check box").Centre());
    ASSERT_TRUE(WaitForStored(journey, "alwaysOpenVorleOnHover", "true"));

    journey.PointAt({centre, 4});
    EXPECT_TRUE(journey.WaitFor([&] {
        return Dark(journey.Screenshot("hover-open"), {centre, 60});
    })) << "hovering did not open the panel";
    journey.MoveTo({centre, 900});
    EXPECT_TRUE(journey.WaitFor([&] { return !Dark(journey.Screenshot("left"), {centre, 60}); }));
}
