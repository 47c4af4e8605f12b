#include "VorleQuib.App/Features/Chat/Waveform.h"

#include "VorleQuib.App/Features/LiveActivities/Visuals/ActivityVisuals.h"
#include "VorleQuib.App/Kit/Visuals.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {

Waveform::Waveform(double width, double height, int barCount, QColor playedColor)
    : barHeight_(height), barWidth_(std::max(1.0, (width - Gap * (barCount - 1)) / std::max(barCount, 1))),
      playedColor_(playedColor)
{
    SetWidth(width);
    SetHeight(height);
    SetHitTestVisible(false);
    for (int i = 0; i < barCount; ++i) {
        auto& bar = Add<Rectangle>()
                        .Width(barWidth_)
                        .CornerRadius(barWidth_ / 2)
                        .At((barWidth_ + Gap) * i, 0)
                        .HitTestVisible(false);
        bars_.push_back(&bar);
    }
    SetLevels({});
}

void Waveform::SetBar(std::size_t index, double value)
{
    const double height = std::max(3.0, value * barHeight_);
    Rectangle& bar = *bars_[index];
    bar.SetHeight(height);
    bar.SetCanvasPosition({bar.CanvasPosition().x(), (barHeight_ - height) / 2});
}

void Waveform::SetLevels(const std::vector<double>& levels)
{
    levels_ = levels;
    const auto count = std::int64_t(levels.size());
    const auto bars = std::int64_t(bars_.size());
    const double peak = count > 0 ? std::max(0.01, *std::ranges::max_element(levels)) : 1;
    for (std::int64_t i = 0; i < bars; ++i) {
        double value;
        if (count > 0) {
            const std::int64_t from = count * i / bars;
            const std::int64_t to = std::min(count, std::max(count * (i + 1) / bars, from + 1));
            double loudest = 0;
            for (std::int64_t j = from; j < to; ++j)
                loudest = std::max(loudest, levels[std::size_t(j)]);
            value = loudest / peak;
        } else {
            value = std::abs(std::sin(0.9 * double(i))) * 0.25 + 0.35;
        }
        SetBar(std::size_t(i), value);
    }
    lastProgress_ = -1;
    SetProgress(0);
}

void Waveform::SetMeter(const std::vector<double>& levels)
{
    const auto count = std::int64_t(levels.size());
    const auto bars = std::int64_t(bars_.size());
    for (std::int64_t i = 0; i < bars; ++i) {
        const std::int64_t index = count - bars + i;
        SetBar(std::size_t(i), index < 0 ? 0 : std::clamp(levels[std::size_t(index)], 0.0, 1.0));
        bars_[std::size_t(i)]->Fill(Visuals::White(0.35));
    }
}

void Waveform::SetProgress(double fraction, std::optional<QColor> color)
{
    if (color)
        playedColor_ = *color;
    if (std::abs(fraction - lastProgress_) < 0.001 && !color)
        return;
    lastProgress_ = fraction;
    const double bars = double(bars_.size());
    for (std::size_t i = 0; i < bars_.size(); ++i)
        bars_[i]->Fill(fraction > double(i) / bars ? ActivityVisuals::Brush(playedColor_, 1)
                                                   : Visuals::White(0.35));
}

} // namespace VorleQuib
