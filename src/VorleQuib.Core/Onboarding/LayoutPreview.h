#pragma once

#include "VorleQuib.Core/Motion/Motion.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"

#include <array>
#include <optional>

namespace VorleQuib {

/// How the overlay of a layout preview opens.
enum class LayoutPreviewOpening { Click, Hover };

/// The overlay's pose in a preview; a change to a lower value counts as closing.
enum class LayoutPreviewPhase { Closed, Hovered, Open };

/// Where the miniature overlay is, in the preview's DIP. `Top` is measured from the screen's top edge; a
/// negative value puts the shape above it, out of sight.
struct LayoutPreviewShape {
    double Width = 0;
    double Height = 0;
    double Top = 0;
    double TopRadius = 0;
    double BottomRadius = 0;

    bool operator==(const LayoutPreviewShape&) const = default;
};

/// The timing and geometry of the tour's animated miniature: a pointer rises to the overlay, opens it by a
/// click or by resting on it, and leaves again; the scene repeats every 5.6 s. View-free.
namespace LayoutPreview {

inline constexpr double Cycle = 5.6;
inline constexpr double PreviewWidth = 300;
inline constexpr double PreviewHeight = 190;
/// The open overlay's content area.
inline constexpr double ContentWidth = 226;
inline constexpr double ContentHeight = 96;
inline constexpr double PointerRestX = 196;
inline constexpr double PointerRestY = 128;
inline constexpr double PointerTopX = 154;
inline constexpr double PointerTopY = 3;
inline constexpr SpringMotion PointerSpring{0.55, 0.9};

/// The time within the cycle, in [0, 5.6).
double Wrap(double seconds);
LayoutPreviewPhase PhaseAt(double seconds, LayoutPreviewOpening opening);
/// Whether the pointer is at (or on its way to) the top of the screen.
bool PointerAtTop(double seconds);
/// How far the click ring has spread (0 to 1), while a click opens the overlay.
std::optional<double> ClickProgress(double seconds, LayoutPreviewOpening opening);
/// The shape the overlay settles to. The cut-out's closed size is that of a default handle, whatever the
/// user chose, so that both cards of a page compare like with like.
LayoutPreviewShape Shape(VorleLayoutStyle style, LayoutPreviewPhase phase);
/// The motions of width, height and top towards the shape of `phase`.
std::array<Motion, 3> Motions(VorleLayoutStyle style, LayoutPreviewPhase phase, bool closing);
/// The corner radius of the pill shape drawn at `height` preview DIP (half the radius of a full-size pill twice
/// as high), never more than half the shorter side.
double PillCornerRadius(double width, double height);
/// The content's opacity for a shape `height` high: it grows with the square of how far the shape has opened
/// past its hovered height.
double ContentOpacity(VorleLayoutStyle style, double height);

} // namespace LayoutPreview

} // namespace VorleQuib
