#pragma once

#include "VorleQuib.Core/LiveActivities/HudIndicator.h"
#include "VorleQuib.Core/LiveActivities/LiveActivityModel.h"
#include "VorleQuib.Ui/Core/Element.h"

namespace VorleQuib {

/// The volume and brightness indicator that a closed layer shows in place of its activity. It draws no
/// background: the closed shape behind it is the window's, grown by the footprint.
class IHudView : public Element {
public:
    /// The room the indicator of `kind` needs around the closed shape.
    virtual ActivityFootprint Footprint(HudKind kind, const ClosedPill& pill) = 0;
    /// Shows the indicator; `pulse` answers a repeated key at the same level without a new layout.
    virtual void Update(const HudIndicator& indicator, const ClosedPill& size, bool disableColors,
                        bool pulse) = 0;
};

/// Makes the indicator's view of a style; the indicator's feature installs it.
using HudViewFactory = std::function<IHudView*(HudIndicatorStyle)>;

} // namespace VorleQuib
