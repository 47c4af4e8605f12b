#pragma once

namespace VorleQuib::Interpolator {

/// Maps x from [x0, x1] onto [y0, y1], clamped to that range. Soft, it carries on past the ends instead: below
/// x0 with a quarter of the slope, and above x1 back toward y0, which it reaches four lengths later and keeps.
double Interp(double x0, double x1, double x, double y0, double y1, bool soft);

} // namespace VorleQuib::Interpolator
