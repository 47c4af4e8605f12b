#pragma once

#include <functional>

namespace VorleQuib {

/// Whether Escape, as the pointer poll samples it, closes the panel. A press that goes to a text field of the
/// panel is the field's own, and never closes it, also when the field loses the focus while the key is held.
class EscapeWatch {
public:
    /// One sample; `textFieldFocused` is asked only when it matters. True while a press that is not a text
    /// field's is held.
    bool Sample(bool escapeDown, const std::function<bool()>& textFieldFocused);
    /// A feature acted on the press that is held; it closes nothing until the key is released.
    void Consume() { consumed_ = true; }

private:
    bool wasDown_ = false;
    bool textFieldFocused_ = false;
    bool consumed_ = false;
};

/// What one pointer poll does with the open or closed panel.
enum class PollAction { UpdatePointer, Close, HoldHovered };

/// What the pointer poll knows at one sample.
struct PollSample {
    bool Open = false;
    /// The pointer counts as over the overlay.
    bool Over = false;
    bool ButtonDown = false;
    /// A button went down since the last sample, and may be up again already.
    bool Pressed = false;
    /// Escape closes the panel (EscapeWatch).
    bool Escape = false;
    /// A pop-up of the window other than a tool tip is open.
    bool PopupOpen = false;
    bool Active = false;
    bool Backdrop = false;
    bool DragInProgress = false;
    /// The drag state changed and no poll has seen every button released since.
    bool DragChanged = false;
};

/// The press half of the pointer poll: a press that began outside the overlay closes the open panel; one that
/// began inside (the start of a drag out of the panel) never does.
class PressWatch {
public:
    PollAction Decide(const PollSample& sample);

private:
    bool buttonWasDown_ = false;
    bool pressBeganOutside_ = false;
};

} // namespace VorleQuib
