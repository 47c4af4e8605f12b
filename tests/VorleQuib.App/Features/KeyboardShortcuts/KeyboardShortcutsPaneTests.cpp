/*
 * Drives the shortcuts pane and the chord recorder with clicks and raised key events, and compares
 * what they show with the state of the hotkey service behind them. The service runs over the
 * fixture's table of hotkeys, so a test can have a chord refused and see which ones are
 * registered. A test sets up its features and starts the service first, then builds the pane with
 * Show and finds its rows through Row.
 */
#include "VorleQuib.App/Features/KeyboardShortcuts/KeyboardShortcutsPane.h"
#include "VorleQuib.App/Features/KeyboardShortcuts/ShortcutRecorder.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/Segmented.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Popups/Flyout.h"

#include "ShortcutFixture.h"
#include "VorleQuib.Ui/Fixtures.h"

using namespace VorleQuib;
using namespace VorleQuib::Testing;
using KeyboardShortcutsPane::DestinationRow;

namespace {

const QColor Orange{0xFF, 0x9F, 0x0A};

// The window belongs to the derived class, so it and the pane in it are destroyed before the
// fixture shuts down the service that the pane was built on.
class PaneTest : public ShortcutFixture {
protected:
    /// The pane, on screen.
    void Show()
    {
        column_ = &window_.Root.Add<StackPanel>().Spacing(16);
        elements_ = KeyboardShortcutsPane::Build(service_);
        for (Element* element : elements_)
            column_->Insert(*element);
        window_.Layout();
    }

    // Needs Show first, as column_ is null until then. The rows are searched for anew on each
    // call, and a missing one throws instead of giving back a null reference to work on.
    DestinationRow& Row(ShortcutDestination destination)
    {
        for (DestinationRow* row : Descendants<DestinationRow>(*column_)) {
            if (row->Destination() == destination)
                return *row;
        }
        throw std::logic_error("no such row");
    }

    Window window_{720, 900};
    StackPanel* column_ = nullptr;
    std::vector<Element*> elements_;
};

} // namespace

TEST_F(PaneTest, ShowsARowForEachWorkspaceOfTheProgramAndWhyItsShortcutFails)
{
    // The chord has to be taken before Start, because the table refuses a chord at the moment it
    // is registered.
    shared_.HeldElsewhere.insert({CtrlShift, '3'});
    // Replaces the three features that the fixture's constructor registered.
    Features([](FeatureHost& host) {
        for (const VorleMode mode : {VorleMode::Quib, VorleMode::Tray, VorleMode::Music, VorleMode::Terminal})
            host.Workspaces[mode] = {};
        // Calendar is offered but off: it still gets a row, yet takes no number. Quib is 1, Music
        // 2 and Tray 3, which is the chord held elsewhere above.
        host.Workspaces[VorleMode::Calendar].IsEnabled = [](SettingsStore&) { return false; };
        host.WorkspaceFilters.push_back([](VorleMode mode) { return mode != VorleMode::Terminal; });
    });
    // A chord recorded on another layout, where Q typed nothing with AltGr.
    settings_->Set(QString("navigationShortcutsSettings"),
                   NavigationShortcutsSettings{.Music = {ShortcutChord{'Q', 3, "Q"}, true}});
    // Start comes after the held chord, the features and the stored chord are in place, since what
    // it registers depends on all three.
    service_.Start(*settings_);
    Show();

    std::vector<ShortcutDestination> rows;
    for (DestinationRow* row : Descendants<DestinationRow>(*column_))
        rows.push_back(row->Destination());
    // The terminal's workspace is there but filtered out, so it gets no card of its own.
    EXPECT_EQ(rows, (std::vector{ShortcutDestination::Quib, ShortcutDestination::Music,
                                 ShortcutDestination::Calendar, ShortcutDestination::Tray}));
    // Other tests rely on this shape: the element at index 1 is the part that dims with the master
    // switch, and the last one restores all defaults.
    EXPECT_EQ(elements_.size(), 3u);

    EXPECT_EQ(Row(ShortcutDestination::Quib).ChordText().Text(), "Ctrl + Shift + 1");
    EXPECT_EQ(Row(ShortcutDestination::Quib).SummaryText().Text(), Strings::Get("ShortcutSummaryQuib"));
    // Tray is third among the features that are on; another program holds that chord.
    DestinationRow& tray = Row(ShortcutDestination::Tray);
    EXPECT_EQ(tray.ChordText().Text(), "Ctrl + Shift + 3");
    EXPECT_EQ(tray.SummaryText().Text(), Strings::Get("ShortcutInUse"));
    EXPECT_EQ(tray.SummaryText().Foreground(), Brush(Orange));
    EXPECT_EQ(tray.KeyBox().BorderBrush(), Brush(Orange));
    // The key is named, not left as a place for it.
    DestinationRow& music = Row(ShortcutDestination::Music);
    EXPECT_EQ(music.SummaryText().Text(), Strings::Format("ShortcutTypesCharacter", "Q"));
    EXPECT_FALSE(music.SummaryText().Text().contains("{0}"));
    EXPECT_EQ(music.KeyBox().BorderBrush(), Brush(Orange));
    // A feature that is off is a quiet hint that names it.
    DestinationRow& calendar = Row(ShortcutDestination::Calendar);
    EXPECT_EQ(
        calendar.SummaryText().Text(),
        Strings::Format("ShortcutEnableFeature", KeyboardShortcutsPane::Title(ShortcutDestination::Calendar)));
    // Orange is kept for chords that fail; a feature that is off is no failure, so neither its
    // text nor its box takes that colour.
    EXPECT_NE(calendar.SummaryText().Foreground(), Brush(Orange));
    EXPECT_EQ(calendar.KeyBox().BorderBrush(), Brush::Transparent());
}

TEST_F(PaneTest, FollowsTheMasterSwitchAndTheModifierKeys)
{
    shared_.HeldElsewhere.insert({CtrlShift, '3'});
    service_.Start(*settings_);
    Show();
    // Both controls are found as the first of their type in the pane, so a switch or segmented
    // control placed above them would be picked instead.
    auto* master = Descendants<MacSwitch>(*column_).front();
    auto* modifiers = Descendants<Segmented>(*column_).front();
    ASSERT_TRUE(master->IsOn());

    window_.Click(master->RootBounds().center());
    EXPECT_FALSE(service_.Settings().IsEnabled);
    // Switching off gives the chords back to the system, not just to the pane: the table is empty.
    EXPECT_TRUE(shared_.Registered.empty());
    // Tray's chord is still held elsewhere here, but its row has to fall back to the plain summary
    // like the others.
    for (DestinationRow* row : Descendants<DestinationRow>(*column_)) {
        EXPECT_EQ(row->SummaryText().Text(), KeyboardShortcutsPane::Summary(row->Destination()))
            << "no message while the shortcuts are off";
    }
    EXPECT_DOUBLE_EQ(elements_[1]->Opacity(), 0.55);
    EXPECT_FALSE(elements_[1]->IsHitTestVisible());
    // The master switch must stay outside the dimmed part, or a click could not turn the shortcuts
    // on again.
    EXPECT_TRUE(master->IsHitTestVisible());

    window_.Click(master->RootBounds().center());
    EXPECT_DOUBLE_EQ(elements_[1]->Opacity(), 1);
    // Switching on registers again, so the chord held elsewhere is refused again and the message
    // returns.
    EXPECT_EQ(Row(ShortcutDestination::Tray).SummaryText().Text(), Strings::Get("ShortcutInUse"));

    // Alt + Shift moves every standard chord at once, and the chord that was held elsewhere is tried again.
    window_.Click(modifiers->Segments()[1]->RootBounds().center());
    EXPECT_EQ(Row(ShortcutDestination::Quib).ChordText().Text(), "Alt + Shift + 1");
    EXPECT_EQ(Row(ShortcutDestination::Tray).ChordText().Text(), "Alt + Shift + 3");
    // Only Ctrl + Shift + 3 is held elsewhere. Alt + Shift + 3 is free, so the warning gives way
    // to the plain summary.
    EXPECT_EQ(Row(ShortcutDestination::Tray).SummaryText().Text(), Strings::Get("ShortcutSummaryTray"));
}

TEST_F(PaneTest, RestoresOneDefaultOrAllOfThem)
{
    service_.Start(*settings_);
    // Chords in the settings have modifier bits of their own: 3 shows as Ctrl + Alt and the 6
    // below as Alt + Shift, so Ctrl is 1, Alt 2 and Shift 4. The hotkey table has Alt as 1 and
    // Ctrl as 2, so a 6 there means Ctrl + Shift.
    service_.Assign(ShortcutChord{'K', 3, "K"}, ShortcutDestination::Tray);
    service_.Assign(ShortcutChord{'J', 3, "J"}, ShortcutDestination::Music);
    // Assigning no chord clears the shortcut, and its row then shows the text that invites a
    // recording.
    service_.Assign(std::nullopt, ShortcutDestination::Quib);
    service_.SetDefaultModifiers(6);
    Show();
    EXPECT_EQ(Row(ShortcutDestination::Tray).ChordText().Text(), "Ctrl + Alt + K");
    EXPECT_EQ(Row(ShortcutDestination::Quib).ChordText().Text(), Strings::Get("ShortcutRecord"));

    // The control that restores one row is found by position, as the row's third child, so a child
    // added before it shifts the index.
    Border& restore = *static_cast<Border*>(Row(ShortcutDestination::Tray).Children()[2]);
    window_.Click(restore.RootBounds().center());
    // The default follows the modifiers chosen above: Tray goes back to Alt + Shift with its
    // number 3, not to Ctrl + Shift. Music keeps its recorded chord, since one row was restored.
    EXPECT_EQ(Row(ShortcutDestination::Tray).ChordText().Text(), "Alt + Shift + 3");
    EXPECT_EQ(Row(ShortcutDestination::Music).ChordText().Text(), "Ctrl + Alt + J");

    Element* restoreAll = elements_.back();
    window_.Click(restoreAll->RootBounds().center());
    EXPECT_EQ(Row(ShortcutDestination::Music).ChordText().Text(), "Alt + Shift + 2");
    // Quib had been cleared, so restoring all also brings back a shortcut that was off.
    EXPECT_EQ(Row(ShortcutDestination::Quib).ChordText().Text(), "Alt + Shift + 1");
    // The choice of modifiers is not among the things restored: it stays at 6, and the standard
    // chords are built from it.
    EXPECT_EQ(service_.Settings().ResolvedDefaultModifiers(), 6u);
}

TEST_F(PaneTest, TheKeyBoxRecordsWhileTheShortcutsArePaused)
{
    service_.Start(*settings_);
    Show();
    DestinationRow& tray = Row(ShortcutDestination::Tray);
    window_.Click(tray.KeyBox().RootBounds().center());
    ASSERT_TRUE(WaitUntil([&] { return tray.RecorderFlyout() && tray.RecorderFlyout()->IsOpen(); }));
    ASSERT_TRUE(WaitUntil([&] { return service_.IsCapturing(); }));
    // While a chord is recorded nothing is registered, so pressing a chord that is in use reaches
    // the recorder instead of running its command.
    EXPECT_TRUE(shared_.Registered.empty());
    auto* recorder = dynamic_cast<ShortcutRecorder*>(tray.RecorderFlyout()->Content());
    ASSERT_NE(recorder, nullptr);
    EXPECT_TRUE(recorder->HasKeyboardFocus());

    KeyArgs key;
    key.Key = Qt::Key_K;
    key.Modifiers = Qt::ControlModifier | Qt::AltModifier;
    // The event is raised on the recorder itself, so the test does not depend on the system's
    // keyboard. Handled has to come back true, so that the key goes no further.
    recorder->PreviewKeyDown.Raise(key);
    EXPECT_TRUE(key.Handled);
    // Saved at once, shown in green, and closed shortly after; then the shortcuts are back.
    EXPECT_EQ(service_.ChordFor(ShortcutDestination::Tray).DisplayText(), "Ctrl + Alt + K");
    // Capturing ends when the recorder closes, a moment after the chord is saved, and the chords
    // are registered again after that.
    ASSERT_TRUE(WaitUntil([&] { return !service_.IsCapturing(); }));
    // Tray is registered under id 2. If that id were missing, at() would throw and fail the test.
    EXPECT_EQ(shared_.Registered.at(2), std::pair(CtrlAlt, std::uint32_t('K')));
    EXPECT_EQ(tray.ChordText().Text(), "Ctrl + Alt + K");
    EXPECT_EQ(tray.KeyBox().BorderBrush(), Brush::Transparent());
}

TEST_F(PaneTest, TheRecorderDrawsTheHeldKeysAndSaysWhyAChordIsRefused)
{
    service_.Start(*settings_);
    int closed = 0;
    // The recorder is placed in the window without a flyout, so the callback that would close it
    // merely counts.
    auto& recorder = window_.Root.Add<ShortcutRecorder>(service_, ShortcutDestination::Tray, [&] { ++closed; });
    Qt::KeyboardModifiers held = Qt::ControlModifier | Qt::ShiftModifier;
    // Reads held by reference, so each press carries the modifiers that the test has set by then.
    const auto press = [&](Qt::Key key) {
        KeyArgs args;
        args.Key = key;
        args.Modifiers = held;
        recorder.PreviewKeyDown.Raise(args);
    };
    const auto caps = [&] {
        QStringList texts;
        for (TextBlock* text : Descendants<TextBlock>(recorder.Caps()))
            texts << text->Text();
        return texts;
    };
    // Each cap is one Border directly under Caps, and a bar is a further Border inside it. Three
    // refused caps make 6 borders less 3 children, so 3 bars; plain caps give 0.
    const auto bars = [&] {
        return Descendants<Border>(recorder.Caps()).size() - recorder.Caps().Children().size();
    };

    // Modifiers alone make no chord yet: they are drawn as caps while the status still asks for
    // keys.
    press(Qt::Key_Control);
    EXPECT_EQ(caps(), (QStringList{"Ctrl", "Shift"}));
    EXPECT_EQ(recorder.Status().Text(), Strings::Get("ShortcutPressKeys"));

    // Ctrl + Shift + 1 is the widget panel's: refused, with a red bar under each cap.
    press(Qt::Key_1);
    EXPECT_EQ(caps(), (QStringList{"Ctrl", "Shift", "1"}));
    EXPECT_EQ(recorder.Status().Text(),
              Strings::Format("ShortcutDuplicate", KeyboardShortcutsPane::Title(ShortcutDestination::Quib)));
    EXPECT_EQ(bars(), 3u);
    // With a modifier held, Esc is a chord like any other.
    press(Qt::Key_Escape);
    EXPECT_EQ(recorder.Status().Text(), Strings::Get("ShortcutReservedWindows"));
    // None of the refused chords closed the recorder, so the user can try another one straight
    // away.
    EXPECT_EQ(closed, 0);

    // Letting go of a modifier drops the refused chord.
    held = Qt::ControlModifier;
    // The released key is named in Key, while Modifiers holds what is still down, here Ctrl alone.
    KeyArgs shiftUp;
    shiftUp.Key = Qt::Key_Shift;
    shiftUp.Modifiers = held;
    recorder.PreviewKeyUp.Raise(shiftUp);
    EXPECT_EQ(caps(), QStringList{"Ctrl"});
    EXPECT_EQ(bars(), 0u);

    held = {};
    // With no modifier held, Backspace clears the shortcut and closes the recorder instead of
    // being recorded as a chord.
    press(Qt::Key_Backspace);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(service_.Settings().Tray.IsEnabled);

    // With the shortcut off there is nothing to clear, and a dimmed example shows.
    auto& off = window_.Root.Add<ShortcutRecorder>(service_, ShortcutDestination::Tray, [] {});
    KeyArgs shift;
    shift.Key = Qt::Key_Shift;
    // Modifiers is left at its default here, so no held key is drawn and the two caps are those of
    // the example.
    off.PreviewKeyDown.Raise(shift);
    ASSERT_EQ(off.Caps().Children().size(), 2u);
    EXPECT_DOUBLE_EQ(off.Caps().Children()[0]->Opacity(), 0.5);
    EXPECT_EQ(Descendants<TextBlock>(off).size(), 3u) << "two caps and the status, no button";
}

TEST_F(PaneTest, APageThatGoesWhileRecordingLeavesTheShortcutsRegistered)
{
    service_.Start(*settings_);
    Show();
    DestinationRow& tray = Row(ShortcutDestination::Tray);
    window_.Click(tray.KeyBox().RootBounds().center());
    ASSERT_TRUE(WaitUntil([&] { return service_.IsCapturing(); }));
    ASSERT_TRUE(shared_.Registered.empty());

    // The settings page is rebuilt, or its window closed, with the recorder still open.
    delete column_;
    column_ = nullptr;
    EXPECT_FALSE(service_.IsCapturing());
    // The chords of Quib, Music and Tray are registered again, all three of the fixture's
    // workspaces.
    EXPECT_EQ(shared_.Registered.size(), 3u);
}
