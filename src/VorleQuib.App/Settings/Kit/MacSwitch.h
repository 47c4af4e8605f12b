#pragma once

#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Shapes/Shape.h"

namespace VorleQuib {

/// The animated on/off switch of the settings: a 36 × 20 track whose accent fill fades in while the knob slides
/// over. A tap flips it and raises Toggled; Set raises nothing.
class MacSwitch : public PanelOf<MacSwitch, GridPanel> {
public:
    explicit MacSwitch(bool on = false);

    bool IsOn() const { return on_; }
    void Set(bool on, bool animate = false);

    Border& Fill() const { return *fill_; }
    Ellipse& Knob() const { return *knob_; }

    /// After a tap flipped the state, with the new state.
    Event<bool> Toggled;

    MacSwitch& OnToggled(std::function<void(bool)> handler)
    {
        Toggled.Add(std::move(handler));
        return *this;
    }

    QString AccessibleValue() const override;

private:
    Border* fill_;
    Ellipse* knob_;
    bool on_ = false;
};

} // namespace VorleQuib
