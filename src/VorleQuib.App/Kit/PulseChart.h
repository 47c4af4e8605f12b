#pragma once

#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"

#include <QColor>

#include <span>

namespace VorleQuib {

/// A sparkline of up to 40 fractions, oldest first, the newest at the right edge; 1 touches the top. Filled,
/// it has a fading area under the line. Deaf to the pointer.
class PulseChart : public PanelOf<PulseChart, CanvasBase> {
public:
    static constexpr int Points = 40;

    PulseChart(double width, double height, QColor color, bool filled, double thickness);

    /// Values are drawn as given; none draws nothing, one a dot.
    void Set(std::span<const double> values);

    const QPainterPath& Line() const;
    /// Empty unless filled.
    const QPainterPath& Area() const;

private:
    double width_;
    double height_;
    Path* line_;
    Path* area_ = nullptr;
};

} // namespace VorleQuib
