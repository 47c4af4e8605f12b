#include "VorleQuib.Core/Motion/Motion.h"

#include "VorleQuib.Core/Basics/Format.h"

namespace VorleQuib {

SpringMotion SpringMotion::Spring(double response, double bounce)
{
    return {response, bounce >= 0 ? 1 - bounce : 1 / (bounce + 1)};
}

SpringMotion SpringMotion::SmoothExtraBounce(double extra)
{
    return {0.5, 1 - extra};
}

SpringMotion SpringMotion::Bouncy(double response, double extra)
{
    return {response, 1 - (extra + 0.3)};
}

SpringMotion SpringMotion::WithSpeed(double factor) const
{
    return {Response / factor, DampingFraction};
}

QString ToString(const Motion& motion)
{
    if (const auto* spring = std::get_if<SpringMotion>(&motion))
        return Format("SpringMotion { Response = {0}, DampingFraction = {1} }", spring->Response,
                      spring->DampingFraction);
    return Format("EaseInOutMotion { Duration = {0} }", std::get<EaseInOutMotion>(motion).Duration);
}

QString ToString(const DelayedMotion& motion)
{
    return Format("DelayedMotion { Motion = {0}, Delay = {1} }", ToString(motion.Motion), motion.Delay);
}

} // namespace VorleQuib
