#include "VorleQuib.App/Kit/PulseChart.h"

namespace VorleQuib {

PulseChart::PulseChart(double width, double height, QColor color, bool filled, double thickness)
    : width_(width), height_(height)
{
    Size(width, height).HitTestVisible(false);
    if (filled) {
        QColor top = color, bottom = color;
        top.setAlpha(71);
        bottom.setAlpha(10);
        area_ = &Add<Path>().Fill(LinearGradient{{0, 0}, {0, 1}, {{0, top}, {1, bottom}}});
    }
    line_ = &Add<Path>().Stroke(color, thickness).RoundCaps();
}

void PulseChart::Set(std::span<const double> values)
{
    QPainterPath line, area;
    const auto n = qsizetype(values.size());
    if (n > 0) {
        const double step = width_ / (Points - 1);
        std::vector<QPointF> points;
        for (qsizetype i = 0; i < n; ++i) {
            // Single-precision coordinates, as the drawing takes them.
            points.emplace_back(float(width_ - double(n - 1) * step + double(i) * step),
                                float(height_ - values[std::size_t(i)] * height_));
        }
        // One value is a dot drawn by the line's round caps. The path drops a segment that ends where it began,
        // which would draw nothing, so the dot's segment is a hair long.
        if (n == 1) {
            points.emplace_back(float(width_), points.front().y());
            points.front().rx() -= 0.01;
        }
        line.moveTo(points.front());
        for (std::size_t i = 1; i < points.size(); ++i)
            line.lineTo(points[i]);
        if (area_) {
            area = line;
            area.lineTo(float(width_), float(height_));
            area.lineTo(points.front().x(), float(height_));
            area.closeSubpath();
        }
    }
    line_->SetData(line);
    if (area_)
        area_->SetData(area);
}

const QPainterPath& PulseChart::Line() const
{
    return line_->Data();
}

const QPainterPath& PulseChart::Area() const
{
    static const QPainterPath none;
    return area_ ? area_->Data() : none;
}

} // namespace VorleQuib
