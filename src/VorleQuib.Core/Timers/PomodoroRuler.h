#pragma once

#include <QPointF>
#include <QString>

#include <array>
#include <optional>
#include <vector>

/// The pomodoro's minute scale, 11 DIP a minute and 50 DIP high, that scrolls under a pointer at its centre.
namespace VorleQuib::PomodoroRuler {

inline constexpr double MinuteWidth = 11;
inline constexpr double Height = 50;

struct Tick {
    int Minute = 0;
    double X = 0;
    double Top = 0;
    double Height = 0;
    bool IsCenter = false;
    double Opacity = 0;
    /// Multiples of five only.
    std::optional<QString> Label;
    double LabelOpacity = 0;
};

/// The ticks to draw around `value` minutes, on a ruler `width` wide, for a phase that ends at `cap`.
std::vector<Tick> Ticks(double value, int cap, double width);
/// The pointer triangle: base left, base right, tip.
std::array<QPointF, 3> Pointer(double width);
/// The minutes after dragging the scale `offset` DIP from `start`: right lowers, held within the range.
double Dragged(double start, double offset, int minimum, int maximum);
/// Halves away from zero.
int Nearest(double value);

} // namespace VorleQuib::PomodoroRuler
