#include "VorleQuib.App/Overlay/Window/PollRules.h"

namespace VorleQuib {

bool EscapeWatch::Sample(bool escapeDown, const std::function<bool()>& textFieldFocused)
{
    if (!escapeDown) {
        consumed_ = false;
        textFieldFocused_ = textFieldFocused();
    } else if (!wasDown_ && (textFieldFocused_ || textFieldFocused())) {
        consumed_ = true;
    }
    wasDown_ = escapeDown;
    return escapeDown && !consumed_;
}

PollAction PressWatch::Decide(const PollSample& sample)
{
    // An open pop-up of the window holds the panel open and counts as hovering.
    if (sample.Open && sample.PopupOpen) {
        buttonWasDown_ = sample.ButtonDown;
        pressBeganOutside_ = false;
        return PollAction::HoldHovered;
    }
    // A click that went down and up between two samples is known only by the press it left.
    const bool clicked = sample.Pressed && !sample.ButtonDown && !buttonWasDown_;
    if ((sample.ButtonDown && !buttonWasDown_) || clicked)
        pressBeganOutside_ = !sample.Over;
    buttonWasDown_ = sample.ButtonDown;

    if ((sample.ButtonDown || clicked) && sample.Open && !sample.Over && pressBeganOutside_ &&
        !sample.DragInProgress && !sample.DragChanged)
        return PollAction::Close;
    if (sample.Escape && sample.Open && sample.Active && !sample.Backdrop)
        return PollAction::Close;
    return PollAction::UpdatePointer;
}

} // namespace VorleQuib
