#pragma once

#include "VorleQuib.Core/Motion/Motion.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"

/// The named motions of the overlay. With `reduceMotion` (the system's animations are off) every one is the
/// same short ease, Reduced.
namespace VorleQuib::VorleSprings {

inline constexpr EaseInOutMotion Reduced{0.2};

/// Opening and closing follow the open-speed setting.
Motion Open(const GeneralSettings& settings, bool reduceMotion);
Motion Close(const GeneralSettings& settings, bool reduceMotion);
Motion HoverPop(const GeneralSettings& settings, bool reduceMotion);
Motion HoverOut(const GeneralSettings& settings, bool reduceMotion);
Motion Intense(bool reduceMotion);
Motion HandleHeight(bool reduceMotion);
Motion LiveActivityResize(const GeneralSettings& settings, bool reduceMotion);

} // namespace VorleQuib::VorleSprings
