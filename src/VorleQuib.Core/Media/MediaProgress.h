#pragma once

#include <QString>

#include <optional>

/// Texts and fractions of the media timelines.
namespace VorleQuib::MediaProgress {

/// "1:01"; minutes are not limited ("60:00"); "--:--" for a negative or unknown time.
QString Format(double seconds);
/// "−0:42" (a minus sign) left of a known duration, else "--:--".
QString Remaining(double elapsed, std::optional<double> duration);
double ProgressAt(double elapsed, double duration);
/// Where on a bar of `width` a pointer at `x` points, 0..1.
double ProgressAtPointer(double x, double width);

} // namespace VorleQuib::MediaProgress
