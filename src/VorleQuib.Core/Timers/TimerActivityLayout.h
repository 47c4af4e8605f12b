#pragma once

#include <QString>

#include <functional>

/// The widths of the timers' live activities, in DIP.
namespace VorleQuib::TimerActivityLayout {

/// The countdown's wing: its text width and room, between 72 and 116.
double CountdownWidth(double textWidth);
/// The expired label's wing, between 92 and 170.
double ExpiredLabelWidth(double textWidth);
/// The wing of the pomodoro handing over to a finished phase.
double PomodoroHandoffWing(double firstWidth, double secondWidth);
/// "\"Label\" — ended", or `ended` alone for an empty label.
QString ExpiredLabel(const QString& label, const QString& ended);
/// Cut to fit 146 DIP as `measure` tells, with an ellipsis.
QString ExpiredLabelText(const QString& label, const QString& ended,
                         const std::function<double(const QString&)>& measure);

} // namespace VorleQuib::TimerActivityLayout
