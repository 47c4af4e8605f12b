/*
 * Compares two targets field by field through Same, which counts NaN as equal to NaN, so that a
 * target holding one still equals itself.
 */
#include "VorleQuib.Core/Overlay/VorleTarget.h"

#include <cmath>

namespace VorleQuib {
namespace {

bool Same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool Same(const Size2& a, const Size2& b)
{
    return Same(a.Width, b.Width) && Same(a.Height, b.Height);
}

bool Same(const std::optional<Size2>& a, const std::optional<Size2>& b)
{
    return a.has_value() == b.has_value() && (!a || Same(*a, *b));
}

} // namespace

bool VorleTarget::operator==(const VorleTarget& other) const
{
    // Written out by hand, so a field added to VorleTarget is ignored here until it is listed.
    return Same(Shape, other.Shape) && Same(Pose, other.Pose) && Shadowed == other.Shadowed &&
           ContentVisible == other.ContentVisible && Motion == other.Motion && Floating == other.Floating &&
           Same(Top, other.Top) && Same(Trigger, other.Trigger) && Island == other.Island &&
           Same(ContentLift, other.ContentLift);
}

} // namespace VorleQuib
