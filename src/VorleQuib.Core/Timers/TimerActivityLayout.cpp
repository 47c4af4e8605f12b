/*
 * Computes wing widths and shortens expired labels; the caller supplies text widths or a function
 * that measures them.
 */
#include "VorleQuib.Core/Timers/TimerActivityLayout.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {

double TimerActivityLayout::CountdownWidth(double textWidth)
{
    return std::clamp(textWidth + 22, 72.0, 116.0);
}

double TimerActivityLayout::ExpiredLabelWidth(double textWidth)
{
    return std::clamp(textWidth + 24, 92.0, 170.0);
}

double TimerActivityLayout::PomodoroHandoffWing(double firstWidth, double secondWidth)
{
    // Widths of 40.2 and 30 give max(87, 91), so 91.
    return std::max(std::ceil(firstWidth) + 46, std::ceil(secondWidth) + 61);
}

QString TimerActivityLayout::ExpiredLabel(const QString& label, const QString& ended)
{
    if (label.isEmpty())
        return ended;
    return u'"' + label + QStringLiteral("\" \u2014 ") + ended;
}

QString TimerActivityLayout::ExpiredLabelText(const QString& label, const QString& ended,
                                              const std::function<double(const QString&)>& measure)
{
    const QString ellipsis = QStringLiteral("\u2026");
    const QString text = label.isEmpty() ? ended : label;
    // Sixteen characters stay whole; seventeen become fifteen and the ellipsis.
    const QString candidate = text.size() > 16 ? text.left(15) + ellipsis : text;
    if (measure(candidate) <= 146)
        return candidate;
    QString prefix;
    // Reached also by short but wide text. Each trial includes the ellipsis so that the result
    // fits; if not even one character does, the ellipsis stands alone.
    for (const QChar character : text.left(15)) {
        if (measure(prefix + character + ellipsis) > 146)
            break;
        prefix += character;
    }
    return prefix + ellipsis;
}

} // namespace VorleQuib
