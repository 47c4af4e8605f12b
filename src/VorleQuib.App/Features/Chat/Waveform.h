#pragma once

#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"

#include <QColor>

#include <optional>
#include <vector>

namespace VorleQuib {

/// A voice note as a row of rounded bars: its shape, the part already played, or the live meter of a recording.
class Waveform : public PanelOf<Waveform, CanvasBase> {
public:
    static constexpr double Gap = 2;

    Waveform(double width, double height, int barCount, QColor playedColor);

    /// The note's shape; levels on any scale. Without levels a placeholder shape shows.
    void SetLevels(const std::vector<double>& levels);
    /// Levels from 0 to 1, newest last, filling the bars from the right.
    void SetMeter(const std::vector<double>& levels);
    /// The fraction played, 0 to 1; a colour given replaces the played colour.
    void SetProgress(double fraction, std::optional<QColor> color = std::nullopt);

    const std::vector<Rectangle*>& Bars() const { return bars_; }
    double BarWidth() const { return barWidth_; }

private:
    void SetBar(std::size_t index, double value);

    std::vector<Rectangle*> bars_;
    std::vector<double> levels_;
    double barHeight_;
    double barWidth_;
    double lastProgress_ = -1;
    QColor playedColor_;
};

} // namespace VorleQuib
