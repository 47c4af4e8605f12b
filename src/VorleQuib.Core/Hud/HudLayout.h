#pragma once

#include <vector>

namespace VorleQuib {

/// The room the indicator takes around the closed shape, in DIP: `Wing` on each side, `Below` under the row.
struct HudFootprint {
    double Wing = 0;
    double Below = 0;

    bool operator==(const HudFootprint&) const = default;
};

/// The Classic volume bar: a row of equal segments, centred in its width.
namespace VolumeIndicatorBarLayout {

inline constexpr double SegmentWidth = 3;
inline constexpr double SegmentGap = 3.5;
inline constexpr double SegmentPitch = SegmentWidth + SegmentGap;

/// Any level above 0 lights at least one segment.
int LitCount(int count, double value);
double LeadingInset(double width, int count, double segmentWidth, double gap);
/// The right edge of the last lit segment; the leading inset when none is lit.
double FillEnd(double width, int count, int lit, double segmentWidth, double gap);
/// The box the percent text is right-aligned in: it follows the lit segments, but is at least 52 wide and at
/// most the bar less 2.
double LabelWidth(double width, double fillEnd);

} // namespace VolumeIndicatorBarLayout

namespace HudLayout {

/// The Classic panel: max(300, pill + 94) + 24 wide in all, 95 high in all.
HudFootprint ClassicFootprint(double pillWidth, double rowHeight);
/// The Inline wing: the label from 40 with 10 to spare, or the number, its gap and the 34-wide bar.
double InlineWingWidth(double labelWidth, double digitsWidth);

} // namespace HudLayout

namespace HudRouting {

/// Which of `all` show an indicator: every one on all screens, else the preferred one when it is among them,
/// else the first.
template <class T>
std::vector<T> Targets(const std::vector<T>& all, const T* preferred, bool allScreens)
{
    if (all.empty())
        return {};
    if (allScreens)
        return all;
    if (preferred) {
        for (const T& item : all) {
            if (item == *preferred)
                return {item};
        }
    }
    return {all.front()};
}

} // namespace HudRouting
} // namespace VorleQuib
