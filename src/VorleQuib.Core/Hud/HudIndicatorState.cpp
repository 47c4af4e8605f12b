#include "VorleQuib.Core/Hud/HudIndicatorState.h"

namespace VorleQuib {

void HudIndicatorState::Show(const HudIndicator& indicator, double now)
{
    const bool changed = !current_ || !(*current_ == indicator);
    current_ = indicator;
    deadline_ = now + Lifetime;
    if (changed)
        emit Changed();
}

void HudIndicatorState::Clear()
{
    deadline_.reset();
    if (current_) {
        current_.reset();
        emit Changed();
    }
}

void HudIndicatorState::Advance(double now)
{
    if (deadline_ && now >= *deadline_)
        Clear();
}

} // namespace VorleQuib
