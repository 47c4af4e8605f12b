/*
 * Decides when the media activity shows, and computes its cover size, peek text and lighter tint.
 * Only Update keeps state between calls, and a pending hide takes effect only inside such a call,
 * so it has to be called again while Waiting is true. The other functions work from their
 * arguments alone.
 */
#include "VorleQuib.Core/Media/MediaActivityRules.h"

#include <algorithm>

namespace VorleQuib {

bool MediaActivityLifetime::Update(bool hasTitle, bool isPlaying, double now, double timeout)
{
    const bool was = visible_;
    if (!hasTitle) {
        visible_ = false;
        waiting_ = false;
    } else if (isPlaying) {
        visible_ = true;
        waiting_ = false;
    } else if (visible_) {
        if (!waiting_) {
            waiting_ = true;
            // Set once, at the first paused update, so later calls don't push it back: paused at
            // 10 with a timeout of 3, the activity hides at the first update from 13 on. A timeout
            // of zero or less hides it in this same call.
            hideAt_ = now + std::max(timeout, 0.0);
        }
        if (now >= hideAt_) {
            visible_ = false;
            waiting_ = false;
        }
    }
    return visible_ != was;
}

double MediaActivityLayout::CoverSide(double rowHeight)
{
    return std::max(std::min(35.0, rowHeight) - 12, 0.0);
}

QString MediaActivityLayout::QuickPeekText(const MediaTrack& track)
{
    QStringList parts;
    for (const QString& part : {track.Title, track.Artist})
        if (!part.trimmed().isEmpty())
            parts << part;
    return parts.join(QStringLiteral(" · "));
}

std::array<double, 3> MediaTint::Lighter(double red, double green, double blue, double amount)
{
    const double largest = std::max({red, green, blue});
    const double brightness = std::min(1.0, largest + amount);
    // Black has no hue to keep and would divide by zero below, so it becomes a grey of the new
    // brightness.
    if (largest <= 0)
        return {brightness, brightness, brightness};
    const double factor = brightness / largest;
    return {red * factor, green * factor, blue * factor};
}

} // namespace VorleQuib
