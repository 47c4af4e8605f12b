// The workspace shortcuts as a user meets them: pressed in another program, and recorded in the settings pane.
// Workspaces of the test's own stand in for the widget panel and the file tray on the real overlay
// (ShortcutsHost); the program itself records a chord for the tray that lasts to the next start, and shows one
// that another program holds.

#include "support/Journey.h"
#include "support/PanelJourney.h"

using namespace VorleQuib;

namespace {

struct HostOptions {
    QString DataHome;
    double Scale = 1;
    /// Only the pane: at scale 1.5 the overlay's window covers the pane's place.
    bool WithOverlay = true;
};

JourneyOptions Host(const HostOptions& options = {})
{
    return {.Program = Journey::TestProgram("ShortcutsHost"),
            .Arguments = options.WithOverlay ? QStringList() : QStringList{"--without-overlay"},
            .Scale = options.Scale,
            .DataHome = options.DataHome};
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

/// Records Ctrl + Alt + K for the tray in the open keyboard shortcuts pane: the caps turn green, the program
/// registers `registered` and the recorder closes by itself; then Ctrl + C, which belongs to every program's
/// Copy, is refused in red and changes nothing.
void RecordCtrlAltKForTheTrayAndRefuseCtrlC(Journey& journey, const QString& registered)
{
    const AccessibleElement tray = journey.Get("Change the shortcut of Tray");
    const QRect outline = tray.Bounds.adjusted(-2, -2, 2, 2);
    journey.Click(tray.Centre());
    ASSERT_TRUE(journey.WaitFor([&] { return Pixels(journey.Screenshot("recording"), outline, Accent) > 40; }))
        << "the key box is outlined in the accent colour while recording";
    const int redBefore = Pixels(journey.Screenshot("recording"), RecorderArea(tray), Red);
    journey.Keys("ctrl+alt+k");
    // They are green for less than half a second.
    EXPECT_TRUE(journey.WaitFor(
        [&] { return Pixels(journey.Screenshot("saved"), RecorderArea(tray), Green) > 150; }, 3s))
        << "green caps";
    EXPECT_TRUE(journey.WaitForLog(registered)) << LogOf(journey);
    journey.Get("Ctrl + Alt + K");
    EXPECT_TRUE(journey.WaitFor([&] { return Pixels(journey.Screenshot("closed"), outline, Accent) == 0; }))
        << "the recorder closed by itself";

    journey.Click(tray.Centre());
    ASSERT_TRUE(journey.WaitFor([&] { return Pixels(journey.Screenshot("recording"), outline, Accent) > 40; }));
    // Modifiers held alone show as caps, as they are held: Ctrl + Shift in place of Ctrl + Alt + K.
    journey.HoldKeys("ctrl");
    journey.HoldKeys("shift");
    EXPECT_TRUE(journey.Find("Shift")) << "Ctrl + Shift held";
    EXPECT_TRUE(journey.WaitUntilGone("K")) << "Ctrl + Shift held";
    journey.Screenshot("modifiers-held");
    journey.ReleaseKeys("shift");
    EXPECT_TRUE(journey.WaitUntilGone("Shift")) << "Shift let go";
    EXPECT_TRUE(journey.Find("Ctrl"));
    // The refusal stays on screen while Ctrl is held.
    journey.Keys("c");
    EXPECT_TRUE(journey.WaitFor([&] {
        return Pixels(journey.Screenshot("refused"), RecorderArea(tray), Red) > redBefore + 100;
    })) << "red bars under the caps";
    journey.ReleaseKeys("ctrl");
    journey.Keys("Escape");
    EXPECT_TRUE(journey.WaitFor([&] { return Pixels(journey.Screenshot("closed"), outline, Accent) == 0; }));
    journey.Get("Ctrl + Alt + K");
}

} // namespace

TEST(Shortcuts, ACtrlShift1InAnotherProgramOpensTheWidgetPanelUnderThePointerUntilPressedAgain)
{
    // Started first: under Wine both programs write the one log of the prefix, and each start empties it.
    Journey other({.Program = Journey::TestProgram("JourneySample")});
    other.Get("SampleText");
    Journey host(Host());
    ASSERT_TRUE(host.WaitForLog("hotkeys: registered Quib=Ctrl + Shift + 1, Tray=Ctrl + Shift + 2"))
        << LogOf(host);

    // The other program has the keyboard, and the pointer rests in the lower left of the display.
    other.Click("SampleText");
    host.MoveTo({240, 900});
    host.Keys("ctrl+shift+1");
    ASSERT_TRUE(host.WaitForLog("hotkeys: Quib pressed, running workspace.toggle:Quib")) << LogOf(host);
    ASSERT_TRUE(host.WaitForLog("host: toggling Quib"));
    ASSERT_TRUE(host.WaitForLog(" to Quib: ")) << "the panel's opening motion ended\n" << LogOf(host);
    const AccessibleElement panel = host.Get("StandInWidgets");
    EXPECT_LT(panel.Bounds.top(), 300) << "in the overlay at the top of the display under the pointer";
    host.Screenshot("widget-panel-open");

    // It stays open, away from the pointer, until the chord comes again; closed, its view is put away.
    host.MoveTo({260, 900});
    EXPECT_TRUE(host.Find("StandInWidgets", 2s));
    EXPECT_EQ(host.Log().filter(" to closed: ").size(), 0) << LogOf(host);
    host.Keys("ctrl+shift+1");
    EXPECT_TRUE(host.WaitForLog(" to closed: ")) << LogOf(host);
    EXPECT_EQ(host.Log().filter("hotkeys: Quib pressed").size(), 2);
    host.Screenshot("widget-panel-closed");
}

TEST(Shortcuts, RecordsAChordThatLastsRefusesAReservedOneAndShowsOneHeldByAnotherProgram)
{
    // The pane in larger type; the other journey sees it at scale 1.
    Journey first(Host({.Scale = 1.5, .WithOverlay = false}));
    ASSERT_TRUE(first.WaitForLog("hotkeys: registered Quib=Ctrl + Shift + 1, Tray=Ctrl + Shift + 2"))
        << LogOf(first);
    first.Screenshot("pane");
    RecordCtrlAltKForTheTrayAndRefuseCtrlC(first,
                                           "hotkeys: registered Quib=Ctrl + Shift + 1, Tray=Ctrl + Alt + K");
    first.End();

    // After a restart the new chord is registered again, and works.
    Journey second(Host({.DataHome = first.DataHome()}));
    ASSERT_TRUE(second.WaitForLog("hotkeys: registered Quib=Ctrl + Shift + 1, Tray=Ctrl + Alt + K"))
        << LogOf(second);
    // Under Wine the keys reach the system only through one of its own windows.
    second.Click("Keyboard shortcuts");
    second.Keys("ctrl+alt+k");
    ASSERT_TRUE(second.WaitForLog("hotkeys: Tray pressed, running workspace.toggle:Tray")) << LogOf(second);
    second.Get("StandInTray");
    ASSERT_TRUE(second.WaitForLog(" to Tray: "));
    second.Keys("ctrl+alt+k");
    EXPECT_TRUE(second.WaitForLog(" to closed: ")) << LogOf(second);

    // While that copy holds its chords, another one is refused them and says so in orange.
    Journey third(Host({.Scale = 1.5, .WithOverlay = false}));
    EXPECT_TRUE(third.WaitForLog("hotkeys: Quib (Ctrl + Shift + 1) was refused, error 1409 (already registered "
                                 "by Windows or another app)"))
        << LogOf(third);
    third.Get("Another app is using this shortcut");
    third.Get("Change the shortcut of Tray");
    third.Screenshot("held-by-another-program");
}

TEST(Shortcuts, TheProgramItselfRecordsAChordForTheTrayThatWorksAfterARestartAndRefusesCtrlC)
{
    Journey first({.Arguments = {"--settings:KeyboardShortcuts"}});
    ASSERT_TRUE(first.WaitForLog("hotkeys: registered Quib=Ctrl + Shift + 1, Tray=Ctrl + Shift + 4"))
        << LogOf(first);
    RecordCtrlAltKForTheTrayAndRefuseCtrlC(first, "Tray=Ctrl + Alt + K");
    first.End();

    // Started again, the program registers the recorded chord, which opens the tray and closes it.
    Journey second({.Arguments = {"--settings:KeyboardShortcuts"}, .DataHome = first.DataHome()});
    ASSERT_TRUE(second.WaitForLog("hotkeys: registered Quib=Ctrl + Shift + 1, Tray=Ctrl + Alt + K"))
        << LogOf(second);
    // Under Wine the keys reach the system only through one of its own windows.
    second.Click(second.Get("Search settings").Centre());
    second.Keys("ctrl+alt+k");
    ASSERT_TRUE(second.WaitForLog("hotkeys: Tray pressed, running workspace.toggle:Tray")) << LogOf(second);
    ASSERT_TRUE(second.WaitForLog(" to Tray: ")) << LogOf(second);
    second.Screenshot("tray-open");
    second.Keys("ctrl+alt+k");
    EXPECT_TRUE(second.WaitFor([&] { return !Testing::LastMotionEndedOpen(second); })) << LogOf(second);
}

TEST(Shortcuts, TheProgramItselfShowsAChordHeldByAnotherProgramInOrange)
{
    Journey holder(Host({.WithOverlay = false}));
    ASSERT_TRUE(holder.WaitForLog("hotkeys: registered Quib=Ctrl + Shift + 1")) << LogOf(holder);
    Journey journey({.Arguments = {"--settings:KeyboardShortcuts"}});
    EXPECT_TRUE(journey.WaitForLog("hotkeys: Quib (Ctrl + Shift + 1) was refused, error 1409"))
        << LogOf(journey);
    journey.Get("Another app is using this shortcut");
    journey.Screenshot("held-by-another-program");
}
