/*
 * Turns playback times into clock texts and a fraction for progress bars, with a placeholder text
 * for times that can't be shown.
 */
#include "VorleQuib.Core/Media/MediaProgress.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {

QString MediaProgress::Format(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return QStringLiteral("--:--");
    // The cap keeps the cast within the range of long long. Fractions are dropped, so 61.9 gives
    // "1:01".
    const auto whole = static_cast<long long>(std::floor(std::min(seconds, 1e15)));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString MediaProgress::Remaining(double elapsed, std::optional<double> duration)
{
    if (!duration || !std::isfinite(*duration) || *duration < 0 || !std::isfinite(elapsed))
        return QStringLiteral("--:--");
    // An elapsed time past the end counts as nothing left, not as a negative time.
    return QChar(0x2212) + Format(std::max(0.0, *duration - elapsed));
}

double MediaProgress::ProgressAt(double elapsed, double duration)
{
    // Written as a negation so that a NaN duration also gives 0.
    if (!(duration > 0) || std::isnan(elapsed))
        return 0;
    return std::clamp(elapsed / duration, 0.0, 1.0);
}

} // namespace VorleQuib
