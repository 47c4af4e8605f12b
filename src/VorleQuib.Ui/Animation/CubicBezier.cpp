#include "VorleQuib.Ui/Animation/CubicBezier.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {
namespace {

/// One coordinate of the curve at parameter t, its end points being 0 and 1.
double Coordinate(double c1, double c2, double t)
{
    const double u = 1 - t;
    return 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t;
}

double Slope(double c1, double c2, double t)
{
    const double u = 1 - t;
    return 3 * u * u * c1 + 6 * u * t * (c2 - c1) + 3 * t * t * (1 - c2);
}

} // namespace

double CubicBezier::At(double progress) const
{
    const double x = std::clamp(progress, 0.0, 1.0);
    if (x == 0 || x == 1)
        return x;
    const double x1 = std::clamp(X1, 0.0, 1.0), x2 = std::clamp(X2, 0.0, 1.0);
    // Newton's method converges in a few steps where the curve is steep enough; bisection catches the rest.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double error = Coordinate(x1, x2, t) - x;
        if (std::abs(error) < 1e-7)
            return Coordinate(Y1, Y2, t);
        const double slope = Slope(x1, x2, t);
        if (std::abs(slope) < 1e-6)
            break;
        t = std::clamp(t - error / slope, 0.0, 1.0);
    }
    double low = 0, high = 1;
    t = x;
    for (int i = 0; i < 60 && high - low > 1e-9; ++i) {
        if (Coordinate(x1, x2, t) < x)
            low = t;
        else
            high = t;
        t = (low + high) / 2;
    }
    return Coordinate(Y1, Y2, t);
}

} // namespace VorleQuib
