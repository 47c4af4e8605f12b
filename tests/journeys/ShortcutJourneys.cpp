// The workspace shortcuts as a user meets them: pressed in another program, and recorded in the settings pane.
// A workspace feature of the test's own stands in for the widget panel and the file tray (ShortcutsHost).

#include "support/Journey.h"

using namespace VorleQuib;

namespace {

/// The pane is looked at in larger type here; the other journey sees it at scale 1.
JourneyOptions Host(const QString& dataHome = {}, double scale = 1.5)
{
    return {.Program = Journey::TestProgram("ShortcutsHost"), .Scale = scale, .DataHome = dataHome};
}

std::string LogOf(const Journey& journey)
{
    return journey.Log().join('\n').toStdString();
}

/// How many pixels of the area are of the colour, give or take what smoothing does to it.
int Pixels(const QImage& picture, QRect area, QColor colour)
{
    int count = 0;
    area = area.intersected(picture.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            count += std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                                 std::abs(pixel.blue() - colour.blue()) <
                             60
                         ? 1
                         : 0;
        }
    }
    return count;
}

/// The recorder opens in a pop-up under the key box, which assistive technology is not shown on Linux: what it
/// draws is looked at instead.
QRect RecorderArea(const AccessibleElement& keyBox)
{
    return {keyBox.Bounds.left() - 120, keyBox.Bounds.bottom(), keyBox.Bounds.width() + 240, 200};
}

// The accent at 0.8 over the card.
const QColor Accent{16, 113, 212};
const QColor Green{0x30, 0xD1, 0x58};
const QColor Red{0xFF, 0x45, 0x3A};

} // namespace

TEST(Shortcuts, ACtrlShift1InAnotherProgramOpensTheWidgetPanelUnderThePointerUntilPressedAgain)
{
    // Started first: under Wine both programs write the one log of the prefix, and each start empties it.
    Journey other({.Program = Journey::TestProgram("JourneySample")});
    other.Get("SampleText");
    Journey host(Host({}, 1));
    ASSERT_TRUE(host.WaitForLog("hotkeys: registered Quib=Ctrl + Shift + 1, Tray=Ctrl + Shift + 2"))
        << LogOf(host);

    // The other program has the keyboard, and the pointer rests in the lower left of the display.
    other.Click("SampleText");
    host.MoveTo({240, 900});
    host.Keys("ctrl+shift+1");
    const AccessibleElement panel = host.Get("StandInPanelQuib");
    EXPECT_TRUE(host.WaitForLog("hotkeys: Quib pressed, running workspace.toggle:Quib")) << LogOf(host);
    EXPECT_EQ(panel.Bounds.top(), 0) << "at the top of the display under the pointer";
    host.Screenshot("widget-panel-open");

    // It stays until the chord comes again.
    other.Click("SampleText");
    EXPECT_TRUE(host.Find("StandInPanelQuib", 1s));
    host.Keys("ctrl+shift+1");
    EXPECT_TRUE(host.WaitUntilGone("StandInPanelQuib")) << LogOf(host);
    EXPECT_TRUE(host.WaitForLog("stand-in: Quib closed"));
    EXPECT_EQ(host.Log().filter("stand-in: Quib opened").size(), 1);
}

TEST(Shortcuts, RecordsAChordThatLastsRefusesAReservedOneAndShowsOneHeldByAnotherProgram)
{
    Journey first(Host());
    ASSERT_TRUE(first.WaitForLog("hotkeys: registered Quib=Ctrl + Shift + 1, Tray=Ctrl + Shift + 2"))
        << LogOf(first);
    const AccessibleElement tray = first.Get("Change the shortcut of Tray");
    first.Screenshot("pane");

    // Ctrl + Alt + K for the tray: the caps turn green and the recorder closes by itself.
    const QRect outline = tray.Bounds.adjusted(-2, -2, 2, 2);
    first.Click(tray.Centre());
    ASSERT_TRUE(first.WaitFor([&] { return Pixels(first.Screenshot("recording"), outline, Accent) > 40; }))
        << "the key box is outlined in the accent colour while recording";
    const int redBefore = Pixels(first.Screenshot("recording"), RecorderArea(tray), Red);
    first.Keys("ctrl+alt+k");
    // They are green for less than half a second.
    EXPECT_TRUE(
        first.WaitFor([&] { return Pixels(first.Screenshot("saved"), RecorderArea(tray), Green) > 150; }, 3s))
        << "green caps";
    EXPECT_TRUE(first.WaitForLog("hotkeys: registered Quib=Ctrl + Shift + 1, Tray=Ctrl + Alt + K"))
        << LogOf(first);
    first.Get("Ctrl + Alt + K");
    EXPECT_TRUE(first.WaitFor([&] { return Pixels(first.Screenshot("closed"), outline, Accent) == 0; }))
        << "the recorder closed by itself";

    // Ctrl + C belongs to every program's Copy: refused in red, and nothing changes.
    first.Click(tray.Centre());
    ASSERT_TRUE(first.WaitFor([&] { return Pixels(first.Screenshot("recording"), outline, Accent) > 40; }));
    // The refusal stays on screen while Ctrl is held.
    first.HoldKeys("ctrl");
    first.Keys("c");
    EXPECT_TRUE(first.WaitFor([&] {
        return Pixels(first.Screenshot("refused"), RecorderArea(tray), Red) > redBefore + 100;
    })) << "red bars under the caps";
    first.ReleaseKeys("ctrl");
    first.Keys("Escape");
    EXPECT_TRUE(first.WaitFor([&] { return Pixels(first.Screenshot("closed"), outline, Accent) == 0; }));
    first.Get("Ctrl + Alt + K");
    first.End();

    // After a restart the new chord is registered again, and works.
    Journey second(Host(first.DataHome()));
    ASSERT_TRUE(second.WaitForLog("hotkeys: registered Quib=Ctrl + Shift + 1, Tray=Ctrl + Alt + K"))
        << LogOf(second);
    // Under Wine the keys reach the system only through one of its own windows.
    second.Click("Keyboard shortcuts");
    second.Keys("ctrl+alt+k");
    second.Get("StandInPanelTray");
    second.Keys("ctrl+alt+k");
    EXPECT_TRUE(second.WaitUntilGone("StandInPanelTray"));

    // While that copy holds its chords, another one is refused them and says so in orange.
    Journey third(Host());
    EXPECT_TRUE(third.WaitForLog("hotkeys: Quib (Ctrl + Shift + 1) was refused, error 1409 (already registered "
                                 "by Windows or another app)"))
        << LogOf(third);
    third.Get("Another app is using this shortcut");
    third.Get("Change the shortcut of Tray");
    third.Screenshot("held-by-another-program");
}
