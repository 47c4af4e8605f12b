#pragma once

#include "VorleQuib.Core/LiveActivities/LiveActivityModel.h"

namespace VorleQuib {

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
ActivityFootprint ClassicFootprint(double pillWidth, double rowHeight);
/// The Inline wing: the label from 40 with 10 to spare, or the number, its gap and the 34-wide bar.
double InlineWingWidth(double labelWidth, double digitsWidth);

} // namespace HudLayout

} // namespace VorleQuib
