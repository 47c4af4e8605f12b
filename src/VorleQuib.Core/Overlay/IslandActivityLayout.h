#pragma once

#include <utility>

/// The wings of a live activity beside the closed shape, from the widths of its left and right content.
namespace VorleQuib::IslandActivityLayout {

/// Neither wing is narrower than 74.75 % of the other; a side without content stays empty.
std::pair<double, double> CompactSides(double left, double right);
/// The wider of the two compact sides.
double CompactWing(double left, double right);
/// The wing beside content `width` wide in the expanded card.
double ExpandedWing(double width);

} // namespace VorleQuib::IslandActivityLayout
