#pragma once

#include <QString>

#include <optional>

/// Texts and fractions of the media timelines.
namespace VorleQuib::MediaProgress {

/// "1:01"; minutes are not limited ("60:00"); "--:--" for a negative or unknown time.
QString Format(double seconds);
/// "−0:42" (a minus sign) left of a known duration, else "--:--".
QString Remaining(double elapsed, std::optional<double> duration);
/// `elapsed` as a share of `duration`, 0..1; 0 when the duration is not positive.
double ProgressAt(double elapsed, double duration);

} // namespace VorleQuib::MediaProgress
