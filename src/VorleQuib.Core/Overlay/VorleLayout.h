#pragma once

#include "VorleQuib.Core/Basics/Size2.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"

#include <optional>
#include <span>

namespace VorleQuib {

/// How the closed shape is touched.
enum class ClosedPose { Rest, Hover, Press };

/// The open pill: its size, and how far it lifts its content toward its top.
struct PillShape {
    double ContentLift = 0;
    Size2 Size;

    bool operator==(const PillShape&) const = default;
};

/// The sizes of the overlay's shape in every state, in device-independent pixels, from the general settings
/// and the size of what it shows.
namespace VorleLayout {

/// One grid cell is this wide, and one widget row this high.
inline constexpr double WidgetCell = 50;
/// Added once to the height of the widget rows.
inline constexpr double RowExtra = 25;
/// Added to the height of every panel's content.
inline constexpr double PanelChrome = 32;
inline constexpr double MinimumContentWidth = 176;
inline constexpr double EmptyQuibWidth = 260;
inline constexpr Size2 PillClosedSize{94.85, 35.85};
inline constexpr double PillPressScale = 1.12;
/// The gap between the screen's top edge and the floating pill.
inline constexpr double PillTop = 14.91;
inline constexpr double PillMinimumPadding = 21.7;
/// Room above the content for a dock inside the shape.
inline constexpr double InShapeDockRoom = 32;
/// How much the cut-out handle grows on each side and downwards.
inline constexpr double HoverGrowth = 8;
inline constexpr double PressGrowth = 4;
/// The handle's height while it is transparent or hidden for a full-screen window.
inline constexpr double HiddenHandleHeight = 0.5;

/// The closed cut-out. Its height includes the one DIP that is drawn above the screen's top edge.
Size2 ClosedShape(const GeneralSettings& settings, ClosedPose pose, bool fullscreenHidden,
                  std::optional<Size2> closedContent);
/// The closed pill; it grows about its centre while pressed, and not while hovered.
Size2 PillClosedShape(const GeneralSettings& settings, ClosedPose pose, std::optional<Size2> closedContent);
double PillPressedTop(const GeneralSettings& settings, std::optional<Size2> closedContent);
/// Half the height, at most 47.9.
double PillRadius(double height);

/// A workspace's own size as the panel's content size.
Size2 PanelContent(Size2 workspaceSize, double extraHeight = 0);
/// The widget row: `widths` in DIP, on `rows` cell rows.
Size2 QuibContent(std::span<const double> widths, int rows);
/// The widget row: `cells`, each widget's width in grid cells, on `rows` cell rows.
Size2 QuibContent(std::span<const int> cells, int rows);

/// Horizontal and vertical padding between the open cut-out and its content.
Size2 OpenPadding(const GeneralSettings& settings);
double PillPadding(const GeneralSettings& settings, double extra);
double PillContentLift(const GeneralSettings& settings);
Size2 OpenShape(const GeneralSettings& settings, Size2 content);
/// The pill keeps at least 21.7 DIP around its content. Without a top bar of the workspace's own it lifts the
/// content into the room left above it.
PillShape PillOpenShape(const GeneralSettings& settings, Size2 content, bool topBar);

} // namespace VorleLayout
} // namespace VorleQuib
