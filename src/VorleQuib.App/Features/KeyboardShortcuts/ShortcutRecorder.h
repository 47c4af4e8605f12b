#pragma once

#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Shortcuts/ShortcutRecording.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

namespace VorleQuib {

class HotkeyService;

/// Records a new chord for one destination: shows the keys held as caps, saves the chord as soon as a key that
/// is not a modifier goes down, tells in words why a chord cannot be used, and closes shortly after a save.
/// Shown in a flyout while the service has paused every shortcut, so that the keys arrive here.
class ShortcutRecorder : public BorderOf<ShortcutRecorder> {
public:
    ShortcutRecorder(HotkeyService& service, ShortcutDestination destination, std::function<void()> close);

    /// The modifiers held as the last key went down or up.
    std::uint32_t HeldModifiers() const { return held_; }

    /// Ctrl, Alt, Shift and Win of the modifiers that the keyboard reports.
    static std::uint32_t ModifiersOf(Qt::KeyboardModifiers modifiers);
    /// The virtual key of a key event, also for one that carries no native key.
    static std::uint32_t VirtualKeyOf(const KeyArgs& args);

    /// One key cap.
    static Element* Cap(const QString& text, CapState state, bool square);

    StackPanel& Caps() const { return *caps_; }
    TextBlock& Status() const { return *status_; }

private:
    void OnKeyDown(KeyArgs& args);
    void OnKeyUp(KeyArgs& args);
    void Clear();
    void Render();

    HotkeyService& service_;
    ShortcutDestination destination_;
    std::function<void()> close_;
    std::uint32_t held_ = 0;
    StackPanel* caps_ = nullptr;
    TextBlock* status_ = nullptr;
    ShortcutRecording recording_;
    Timer closeTimer_;
};

} // namespace VorleQuib
