/*
 * Draws a switch from three layers, a grey track, an accent fill and a white knob, and flips it on
 * a tap. Set is the one place where the state and the look change, jumping or springing to the new
 * position. The tap handler calls it and then raises Toggled, so a change made from code stays
 * silent.
 */
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"

#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Ui/Animation/Animator.h"

namespace VorleQuib {
namespace {

// The knob starts 2 from the left and is 16 wide. Moved by 16 it ends at 34 of 36, leaving the
// same gap of 2 on the right.
constexpr double KnobTravel = 16;
/// Critically damped: the knob arrives without overshooting.
const SpringMotion Slide{.Response = 0.25, .DampingFraction = 1.0};

} // namespace

MacSwitch::MacSwitch(bool on)
{
    Size(36, 20).Background(Brush::Transparent()).Role(AccessibleRole::CheckBox).Cursor(Qt::PointingHandCursor);
    // None of the three layers takes the pointer, so a tap anywhere lands on the switch itself.
    Add<Border>().CornerRadius(10).Background(SettingsTheme::White(0.16)).HitTestVisible(false);
    fill_ = &Add<Border>().CornerRadius(10).Background(SettingsTheme::Accent).HitTestVisible(false);
    knob_ = &Add<Ellipse>()
                 .Fill(Qt::white)
                 .Size(16, 16)
                 .Align(HorizontalAlignment::Left, VerticalAlignment::Center)
                 .Margin({2, 0, 0, 0})
                 .HitTestVisible(false);
    // Comes after fill_ and knob_ are assigned, since Set uses both, and without animation, so a
    // new switch appears at rest.
    Set(on, false);
    Tapped.Add([this](TapArgs& args) {
        // Marks the tap as dealt with, so that an element around the switch can tell it needs no
        // further action.
        args.Handled = true;
        Set(!on_, true);
        // Raised after Set, so a handler that asks IsOn already sees the new state.
        Toggled.Raise(on_);
    });
}

void MacSwitch::Set(bool on, bool animate)
{
    on_ = on;
    const double travel = on ? KnobTravel : 0;
    const double opacity = on ? 1 : 0;
    if (animate) {
        Animator::Spring(*knob_, Animator::Property::TranslationX, travel, Slide);
        Animator::Spring(*fill_, Animator::Property::Opacity, opacity, Slide);
    } else {
        Animator::Set(*knob_, Animator::Property::TranslationX, travel);
        Animator::Set(*fill_, Animator::Property::Opacity, opacity);
    }
}

QString MacSwitch::AccessibleValue() const
{
    return on_ ? QStringLiteral("on") : QStringLiteral("off");
}

} // namespace VorleQuib
