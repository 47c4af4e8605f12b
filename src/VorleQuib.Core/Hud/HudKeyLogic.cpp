#include "VorleQuib.Core/Hud/HudKeyLogic.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {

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
