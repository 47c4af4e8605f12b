#include "VorleQuib.Core/Hud/HudLayout.h"

#include "VorleQuib.Core/Basics/Numbers.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {

int VolumeIndicatorBarLayout::LitCount(int count, double value)
{
    if (count <= 0 || !(value > 0))
        return 0;
    return std::clamp(RoundAwayToInt(count * std::min(1.0, value)), 1, count);
}

double VolumeIndicatorBarLayout::LeadingInset(double width, int count, double segmentWidth, double gap)
{
    if (count < 1)
        return 0;
    return std::max(0.0, (width - (count * segmentWidth + (count - 1) * gap)) * 0.5);
}

double VolumeIndicatorBarLayout::FillEnd(double width, int count, int lit, double segmentWidth, double gap)
{
    const double start = LeadingInset(width, count, segmentWidth, gap);
    lit = std::clamp(lit, 0, std::max(count, 0));
    if (lit == 0)
        return start;
    return start + lit * (segmentWidth + gap) - gap;
}

double VolumeIndicatorBarLayout::LabelWidth(double width, double fillEnd)
{
    return std::min(std::max(52.0, fillEnd), std::max(0.0, width - 2));
}

ActivityFootprint HudLayout::ClassicFootprint(double pillWidth, double rowHeight)
{
    return {.Wing = (std::max(300.0, pillWidth + 94) + 24 - pillWidth) * 0.5,
            .Below = std::max(0.0, 95 - rowHeight)};
}

double HudLayout::InlineWingWidth(double labelWidth, double digitsWidth)
{
    return std::max({84.0, std::ceil(labelWidth) + 40 + 10, std::ceil(digitsWidth) + 14 + 9 + 34 + 10});
}

} // namespace VorleQuib
