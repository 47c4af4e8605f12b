/*
 * Computes the overlay's sizes from the settings and the size of the content, without any state. A
 * content function gives the panel's size, OpenPadding surrounds it and OpenShape adds them up.
 * PillOpenShape corrects that sum for the floating pill, so a change to the cut-out's padding
 * reaches the pill too.
 */
#include "VorleQuib.Core/Overlay/VorleLayout.h"

#include <algorithm>
#include <numeric>

namespace VorleQuib {

Size2 VorleLayout::ClosedShape(const GeneralSettings& settings, ClosedPose pose, bool fullscreenHidden,
                               std::optional<Size2> closedContent)
{
    const double growth = pose == ClosedPose::Hover ? HoverGrowth : pose == ClosedPose::Press ? PressGrowth : 0;
    // Closed content wins over the handle, even while the handle is transparent or hidden. Content
    // of 200 by 30 becomes 216 by 39 on hover: the width grows on both sides, the height once,
    // plus one DIP.
    if (closedContent)
        return {closedContent->Width + 2 * growth, closedContent->Height + 1 + growth};
    const double handleHeight =
        settings.TransparentHandle || fullscreenHidden ? HiddenHandleHeight : settings.HandleSize.Height;
    return {settings.HandleSize.Width + 2 * growth, handleHeight + 1 + growth};
}

Size2 VorleLayout::PillClosedShape(const GeneralSettings&, ClosedPose pose, std::optional<Size2> closedContent)
{
    const Size2 base = closedContent.value_or(PillClosedSize);
    const double scale = pose == ClosedPose::Press ? PillPressScale : 1;
    return {base.Width * scale, (base.Height + 1) * scale};
}

double VorleLayout::PillPressedTop(const GeneralSettings& settings, std::optional<Size2> closedContent)
{
    const double pressed = PillClosedShape(settings, ClosedPose::Press, closedContent).Height;
    const double hovered = PillClosedShape(settings, ClosedPose::Hover, closedContent).Height;
    // Half the extra height goes above the resting top, which keeps the centre still: 14.91 -
    // (41.272 - 36.85) / 2 = 12.699 for the default size.
    return PillTop - (pressed - hovered) / 2;
}

double VorleLayout::PillRadius(double height)
{
    // The ramp runs from 18.425 at height 36.85 to 47.9 at 84 and climbs faster than height / 2,
    // so half the height decides up to 95.8.
    const double t = std::clamp((height - 36.85) / 47.15, 0.0, 1.0);
    return std::min(height / 2, 18.425 + 29.475 * t);
}

Size2 VorleLayout::PanelContent(Size2 workspaceSize, double extraHeight)
{
    return {std::max(MinimumContentWidth, workspaceSize.Width),
            workspaceSize.Height + PanelChrome + extraHeight};
}

namespace {

Size2 QuibRow(double width, bool empty, int rows)
{
    return {empty ? VorleLayout::EmptyQuibWidth : std::max(VorleLayout::MinimumContentWidth, width),
            rows * VorleLayout::WidgetCell + VorleLayout::RowExtra + VorleLayout::PanelChrome};
}

} // namespace

Size2 VorleLayout::QuibContent(std::span<const double> widths, int rows)
{
    return QuibRow(std::accumulate(widths.begin(), widths.end(), 0.0), widths.empty(), rows);
}

Size2 VorleLayout::QuibContent(std::span<const int> cells, int rows)
{
    return QuibRow(std::accumulate(cells.begin(), cells.end(), 0.0) * WidgetCell, cells.empty(), rows);
}

Size2 VorleLayout::OpenPadding(const GeneralSettings& settings)
{
    // Half the width offset per side adds the whole offset to the shape. The dock room is added
    // after the clamp, so a negative offset can't eat into it.
    const double dockRoom = settings.NavigationDockStyle == NavigationDockStyle::InVorle ? InShapeDockRoom : 0;
    return {std::max(0.0, settings.ContentPadding + settings.IslandWidthOffset / 2),
            std::max(0.0, settings.ContentPadding + settings.IslandHeightOffset) + dockRoom};
}

double VorleLayout::PillPadding(const GeneralSettings& settings, double extra)
{
    return std::max(PillMinimumPadding, settings.ContentPadding + extra);
}

double VorleLayout::PillContentLift(const GeneralSettings& settings)
{
    return std::max(0.0, 32 - PillPadding(settings, settings.IslandHeightOffset));
}

Size2 VorleLayout::OpenShape(const GeneralSettings& settings, Size2 content)
{
    const Size2 padding = OpenPadding(settings);
    return {content.Width + 2 * padding.Width, content.Height + 1 + padding.Height};
}

PillShape VorleLayout::PillOpenShape(const GeneralSettings& settings, Size2 content, bool topBar)
{
    const Size2 open = OpenShape(settings, content);
    const double horizontal = OpenPadding(settings).Width;
    // Leaves out the dock room, which must not count towards the minimum. With ContentPadding 20,
    // no offsets, dock or top bar, 300 by 200 opens at 340 by 221; the missing 1.7 and the lift of
    // 10.3 make that 343.4 by 212.4.
    const double vertical = std::max(0.0, settings.ContentPadding + settings.IslandHeightOffset);
    const double lift = topBar ? 0 : PillContentLift(settings);
    return {lift,
            {open.Width + 2 * std::max(0.0, PillMinimumPadding - horizontal),
             open.Height + std::max(0.0, PillMinimumPadding - vertical) - lift}};
}

} // namespace VorleQuib
