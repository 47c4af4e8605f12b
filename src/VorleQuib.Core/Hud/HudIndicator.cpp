#include "VorleQuib.Core/Hud/HudIndicator.h"

#include "VorleQuib.Core/Basics/Numbers.h"

#include <algorithm>

namespace VorleQuib {

HudIndicator HudIndicator::Of(HudKind kind, double value)
{
    if (!std::isfinite(value) || value < 0)
        value = 0;
    return {kind, std::min(value, 1.0)};
}

int HudIndicator::Percent() const
{
    return RoundAwayToInt(value_ * 100);
}

HudVolumeChange HudKeyLogic::ApplyVolume(HudKey key, double volume, bool muted, bool fine)
{
    const double level = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 0.0;
    if (key == HudKey::Mute) {
        const bool nowMuted = !muted;
        return {.Volume = level, .Muted = nowMuted, .Shown = nowMuted ? 0.0 : level};
    }
    const double step = fine ? FineStep : CoarseStep;
    const double next = std::clamp(key == HudKey::Up ? level + step : level - step, 0.0, 1.0);
    return {.Volume = next, .Muted = false, .Shown = next};
}

} // namespace VorleQuib
