/*
 * Chooses the curve for each overlay movement. Reduced motion is tested first and overrides
 * everything else; after that Transluscent picks between two springs wherever the settings are
 * passed in. The open-speed factor scales Open and Close, and reaches HoverOut through Close.
 */
#include "VorleQuib.Core/Overlay/VorleSprings.h"

namespace VorleQuib {

Motion VorleSprings::Open(const GeneralSettings& settings, bool reduceMotion)
{
    if (reduceMotion)
        return Reduced;
    const SpringMotion spring =
        settings.Transluscent ? SpringMotion{0.48, 0.88} : SpringMotion::Bouncy(0.5, 0.075);
    return spring.WithSpeed(settings.OpenSpeedFactor());
}

Motion VorleSprings::Close(const GeneralSettings& settings, bool reduceMotion)
{
    if (reduceMotion)
        return Reduced;
    const SpringMotion spring = settings.Transluscent ? SpringMotion{0.4, 0.95} : SpringMotion{0.4, 1.0};
    return spring.WithSpeed(settings.OpenSpeedFactor());
}

Motion VorleSprings::HoverPop(const GeneralSettings& settings, bool reduceMotion)
{
    if (reduceMotion)
        return Reduced;
    return settings.Transluscent ? SpringMotion{0.58, 0.68} : SpringMotion::Bouncy(0.4, 0.25);
}

Motion VorleSprings::HoverOut(const GeneralSettings& settings, bool reduceMotion)
{
    if (reduceMotion)
        return Reduced;
    // An opaque shape leaves hover on the closing curve, speed factor included, while the
    // translucent spring ignores that factor. Reduced motion has already returned, hence false.
    return settings.Transluscent ? Motion(SpringMotion{0.58, 1.0}) : Close(settings, false);
}

Motion VorleSprings::Intense(bool reduceMotion)
{
    // The branches have different types, so one is converted to Motion to give the expression a
    // single type.
    return reduceMotion ? Motion(Reduced) : SpringMotion::Bouncy(0.5, 0.15);
}

Motion VorleSprings::HandleHeight(bool reduceMotion)
{
    return reduceMotion ? Motion(Reduced) : SpringMotion::SmoothExtraBounce(0.25);
}

Motion VorleSprings::LiveActivityResize(const GeneralSettings& settings, bool reduceMotion)
{
    if (reduceMotion)
        return Reduced;
    return settings.Transluscent ? SpringMotion{0.5, 0.8} : SpringMotion{0.5, 0.85};
}

} // namespace VorleQuib
