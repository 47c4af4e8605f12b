/*
 * Turns opacities into 8-bit alpha values; White goes through WithAlpha, so both round alike.
 */
#include "VorleQuib.App/Settings/SettingsTheme.h"

#include "VorleQuib.Core/Basics/Numbers.h"

#include <algorithm>

namespace VorleQuib::SettingsTheme {

Brush White(double opacity)
{
    return WithAlpha(Qt::white, opacity);
}

QColor WithAlpha(const QColor& color, double opacity)
{
    QColor result = color;
    // An opacity outside 0 to 1 is cut to the range: 1.2 gives 306 and then 255.
    result.setAlpha(std::clamp(RoundEvenToInt(opacity * 255), 0, 255));
    return result;
}

} // namespace VorleQuib::SettingsTheme
