/*
 * Limits a level to 0..1 and keeps the latest indicator until a deadline that each Show pushes
 * back.
 */
#include "VorleQuib.Core/LiveActivities/HudIndicator.h"

#include <algorithm>

namespace VorleQuib {

HudIndicator HudIndicator::Of(HudKind kind, double value)
{
    // Finiteness is tested first, so positive infinity becomes 0 rather than 1.
    return HudIndicator(kind, !std::isfinite(value) || value < 0 ? 0.0 : std::min(value, 1.0));
}

void HudIndicatorState::Show(const HudIndicator& indicator, double now)
{
    const bool changed = !current_ || !(*current_ == indicator);
    current_ = indicator;
    // Moved even for an equal indicator, so repeated presses at full volume keep it on show.
    deadline_ = now + 1;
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
