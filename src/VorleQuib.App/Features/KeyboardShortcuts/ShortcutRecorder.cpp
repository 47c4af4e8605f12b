/*
 * Turns key events into a new chord for one destination and shows the progress as key caps with a
 * status line. OnKeyDown translates each event to a virtual key and a modifier set and feeds them
 * to ShortcutRecording, which answers with the step to take: stay, save, clear or close. The
 * recorder holds no chord itself; Render rebuilds the caps from the recording, the held modifiers
 * and the service's current binding. It needs the focus, and leaves through the close callback it
 * was given.
 */
#include "VorleQuib.App/Features/KeyboardShortcuts/ShortcutRecorder.h"

#include "VorleQuib.App/Features/KeyboardShortcuts/HotkeyService.h"
#include "VorleQuib.App/Features/KeyboardShortcuts/KeyboardShortcutsPane.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Platform/Hotkeys/KeyboardLayout.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <QGuiApplication>

namespace VorleQuib {
namespace {

const QColor Saved{0x30, 0xD1, 0x58};
const QColor Rejected{0xFF, 0x45, 0x3A};

} // namespace

ShortcutRecorder::ShortcutRecorder(HotkeyService& service, ShortcutDestination destination,
                                   std::function<void()> close)
    : service_(service), destination_(destination), close_(std::move(close))
{
    Focusable(true)
        .AccessibleName(Strings::Format("ShortcutRecordFor", KeyboardShortcutsPane::Title(destination)))
        .Role(AccessibleRole::Group);

    auto& content = Set<StackPanel>().Spacing(12).MinWidth(220);
    content.Margin(4);
    caps_ = &content.Add<StackPanel>(Orientation::Horizontal)
                 .Spacing(8)
                 .MinHeight(54)
                 .HAlign(HorizontalAlignment::Center);
    status_ = SettingsUI::Text({}, 12, std::nullopt, SettingsTheme::White(0.55));
    status_->Wrap().TextAlign(TextAlignment::Center).HAlign(HorizontalAlignment::Center).MaxWidth(240);
    content.Insert(*status_);

    // Only a shortcut that is on can be cleared.
    if (service_.Settings()[destination_].IsEnabled) {
        Border* clear = SettingsUI::Button(Strings::Get("ShortcutClear"), SettingsUI::ButtonKind::Destructive,
                                           [this] { Clear(); });
        clear->Width(120).HAlign(HorizontalAlignment::Center);
        content.Insert(*clear);
    }

    // No key event has come yet, so the keyboard itself is asked: modifiers that are already down
    // count as held in the first Render.
    held_ = ModifiersOf(QGuiApplication::queryKeyboardModifiers());
    // Before any child sees the key.
    PreviewKeyDown.Add([this](KeyArgs& args) { OnKeyDown(args); });
    PreviewKeyUp.Add([this](KeyArgs& args) { OnKeyUp(args); });
    Render();
}

// Tests each flag by itself and drops the others: Ctrl, Shift and the keypad flag together give
// just Ctrl | Shift.
std::uint32_t ShortcutRecorder::ModifiersOf(Qt::KeyboardModifiers held)
{
    std::uint32_t modifiers = 0;
    if (held & Qt::ControlModifier)
        modifiers |= ShortcutModifiers::Ctrl;
    if (held & Qt::AltModifier)
        modifiers |= ShortcutModifiers::Alt;
    if (held & Qt::ShiftModifier)
        modifiers |= ShortcutModifiers::Shift;
    if (held & Qt::MetaModifier)
        modifiers |= ShortcutModifiers::Win;
    return modifiers;
}

// The native key wins, if the layout knows it. Otherwise Key_A passes through as 65, Backspace
// becomes 8, and a key outside the table gives 0, which OnKeyDown ignores.
std::uint32_t ShortcutRecorder::VirtualKeyOf(const KeyArgs& args)
{
    if (const std::uint32_t key = KeyboardLayout::VirtualKeyOf(args.NativeKey))
        return key;
    // Letters and digits have the same codes in both tables.
    if ((args.Key >= Qt::Key_A && args.Key <= Qt::Key_Z) || (args.Key >= Qt::Key_0 && args.Key <= Qt::Key_9))
        return std::uint32_t(args.Key);
    switch (args.Key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Meta: return 91;
    default: return 0;
    }
}

void ShortcutRecorder::OnKeyDown(KeyArgs& args)
{
    // Set before any early return, so that even a key that is ignored here counts as handled.
    args.Handled = true;
    if (recording_.IsDone())
        return;
    // The state right after the key went down, which the event carries in step with its key; asking the
    // keyboard now could already see the next key.
    held_ = ModifiersOf(args.Modifiers);
    const std::uint32_t key = VirtualKeyOf(args);
    // A key that the system has no virtual key for cannot be a shortcut; it changes nothing.
    if (key == 0)
        return;
    // The recording decides what the key means and uses the callbacks to name a key and to try a
    // chord. Assign can therefore already have run by the time the step is known.
    const ShortcutRecording::Step step = recording_.KeyDown(
        key, held_, [this](std::uint32_t virtualKey) { return service_.KeyLabel(virtualKey); },
        [this](const ShortcutChord& chord) { return service_.Assign(chord, destination_); });
    switch (step) {
    // The callback hides the flyout around this recorder, so nothing here is touched after it.
    case ShortcutRecording::Step::Close: close_(); return;
    case ShortcutRecording::Step::Clear: Clear(); return;
    case ShortcutRecording::Step::Saved:
        Render();
        // The saved caps stay on screen for CloseDelay before the flyout goes.
        closeTimer_.Start(ShortcutRecording::CloseDelay, [this] { close_(); });
        return;
    case ShortcutRecording::Step::Stay: Render(); return;
    }
}

void ShortcutRecorder::OnKeyUp(KeyArgs& args)
{
    args.Handled = true;
    if (recording_.IsDone())
        return;
    held_ = ModifiersOf(args.Modifiers);
    recording_.KeyUp(held_);
    Render();
}

// Reached from the button and from a key alike. It closes at once, without the delay that follows
// a save.
void ShortcutRecorder::Clear()
{
    service_.Assign(std::nullopt, destination_);
    close_();
}

void ShortcutRecorder::Render()
{
    const ShortcutBinding binding = service_.Settings()[destination_];
    // Once the recording is done, no modifier is passed as held, so fingers still on the keys do
    // not change the result on show.
    const std::uint32_t held = recording_.IsDone() ? 0 : held_;
    caps_->Clear();
    for (const KeyCap& cap : recording_.Caps(held, binding, service_.ChordFor(destination_)))
        caps_->Insert(*Cap(cap.Text, cap.State, cap.Square));

    status_->Text(recording_.Status()).Foreground(SettingsTheme::White(recording_.HasMessage() ? 0.9 : 0.55));
}

Element* ShortcutRecorder::Cap(const QString& text, CapState state, bool square)
{
    auto* cap = new Grid();
    cap->Size(square ? 52 : 64, 52).Opacity(state == CapState::Placeholder ? 0.5 : 1);

    cap->Add<Border>().CornerRadius(9).Background(
        LinearGradient{.Start = {0.5, 0},
                       .End = {0.5, 1},
                       .Stops = {{0, QColor(0x3D, 0x3D, 0x3D)}, {1, QColor(0x29, 0x29, 0x29)}}});

    // A placeholder is faded twice: its label has alpha 77 of 255, about 0.30, and the whole cap
    // has opacity 0.5, which leaves about 0.15. A rejected cap keeps the normal label colour and
    // is marked only by the line below.
    const Brush brush = state == CapState::Saved         ? Brush(Saved)
                        : state == CapState::Placeholder ? Brush(QColor(255, 255, 255, 77))
                                                         : Brush(QColor(255, 255, 255, 235));
    TextBlock* label = SettingsUI::Text(text, square ? 18 : 12, QFont::DemiBold, brush);
    label->HAlign(HorizontalAlignment::Center);
    cap->Insert(*label);

    if (state == CapState::Saved || state == CapState::Rejected)
        cap->Add<Border>()
            .Height(2.5)
            .CornerRadius(1.25)
            .Margin({10, 0, 10, 4})
            .VAlign(VerticalAlignment::Bottom)
            .Background(state == CapState::Saved ? Saved : Rejected);
    return cap;
}

} // namespace VorleQuib
