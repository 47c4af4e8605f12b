/*
 * Turns the widths of the left and right content into wing widths, capping the content at 72 and
 * adding a small margin for each side.
 */
#include "VorleQuib.Core/Overlay/IslandActivityLayout.h"

#include <algorithm>

namespace VorleQuib {
namespace {

double Side(double width, double bias)
{
    return width <= 0 ? 0 : bias + std::min(72.0, width) + 7.18;
}

} // namespace

std::pair<double, double> IslandActivityLayout::CompactSides(double left, double right)
{
    const double l = Side(left, -0.18);
    const double r = Side(right, 0.07);
    // Content of 20 and 72 gives 27 and 79.25; the left wing is then raised to about 59.24.
    if (l > 0 && r > 0)
        return {std::max(l, 0.7475 * r), std::max(r, 0.7475 * l)};
    return {l, r};
}

double IslandActivityLayout::CompactWing(double left, double right)
{
    const auto [l, r] = CompactSides(left, right);
    return std::max(l, r);
}

double IslandActivityLayout::ExpandedWing(double width)
{
    return std::max(0.0, (374.34 - width) / 2);
}

} // namespace VorleQuib
