/*
 * Computes phase, shape, springs and opacity of the animated preview from a time or a size, and
 * keeps no changing state between calls. The functions that take a time wrap it first, so a
 * steadily running clock will do. Their thresholds must agree: the pointer leaves at 3.8 s, just
 * as the overlay stops being open. PhaseAt gives the phase that Shape turns into a target and
 * Motions into the springs towards it.
 */
#include "VorleQuib.Core/Onboarding/LayoutPreview.h"

#include "VorleQuib.Core/Overlay/VorleLayout.h"
#include "VorleQuib.Core/Overlay/VorleSprings.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib::LayoutPreview {

double Wrap(double seconds)
{
    // fmod keeps the sign of its input, so -1 s stays -1 and needs the added cycle to become 4.6
    // s.
    double x = std::fmod(seconds, Cycle);
    if (x < 0)
        x += Cycle;
    return x;
}

LayoutPreviewPhase PhaseAt(double seconds, LayoutPreviewOpening opening)
{
    const double x = Wrap(seconds);
    if (x < 0.8 || x >= 4.9)
        return LayoutPreviewPhase::Closed;
    // The scene is closed until 0.8 s, hovered until this moment, open until 3.8 s, hovered again
    // until 4.9 s, then closed.
    const double opensAt = opening == LayoutPreviewOpening::Hover ? 0.95 : 1.6;
    if (x < opensAt || x >= 3.8)
        return LayoutPreviewPhase::Hovered;
    return LayoutPreviewPhase::Open;
}

bool PointerAtTop(double seconds)
{
    const double x = Wrap(seconds);
    return x >= 0.35 && x < 3.8;
}

std::optional<double> ClickProgress(double seconds, LayoutPreviewOpening opening)
{
    const double x = Wrap(seconds);
    if (opening != LayoutPreviewOpening::Click || x < 1.6 || x >= 2.0)
        return std::nullopt;
    // The ring starts at 1.6 s, when PhaseAt opens for a click; 1.8 s gives 0.5.
    return (x - 1.6) / 0.4;
}

LayoutPreviewShape Shape(VorleLayoutStyle style, LayoutPreviewPhase phase)
{
    if (style == VorleLayoutStyle::Vorle) {
        if (phase == LayoutPreviewPhase::Open)
            return {ContentWidth, ContentHeight, 0, 0, 20};
        const Size2 handle = GeneralSettings{}.HandleSize;
        const double grow = phase == LayoutPreviewPhase::Hovered ? 4 : 0;
        const double height = std::max(5.0, handle.Height / 2) + grow;
        return {handle.Width / 2 + 2 * grow, height, 0, 0, height / 2};
    }
    // The radius is asked for at twice the preview height, 36.85 for 18.425, and then halved.
    const double closedRadius = VorleLayout::PillRadius(36.85) / 2;
    switch (phase) {
    // A top of -24.425 and a height of 18.425 put the lower edge at -6, out of sight; hovering
    // changes only the top.
    case LayoutPreviewPhase::Closed: return {47.425, 18.425, -24.425, closedRadius, closedRadius};
    case LayoutPreviewPhase::Hovered: return {47.425, 18.425, 6.955, closedRadius, closedRadius};
    case LayoutPreviewPhase::Open: break;
    }
    const double openRadius = VorleLayout::PillRadius(192) / 2;
    return {ContentWidth, ContentHeight, 6.955, openRadius, openRadius};
}

std::array<Motion, 3> Motions(VorleLayoutStyle style, LayoutPreviewPhase phase, bool closing)
{
    if (style == VorleLayoutStyle::Vorle) {
        const GeneralSettings defaults;
        const Motion motion = phase == LayoutPreviewPhase::Open ? VorleSprings::Open(defaults, false)
                                                                : VorleSprings::Close(defaults, false);
        return {motion, motion, motion};
    }
    static const std::array<Motion, 3> Dropping{SpringMotion{0.483, 0.62}, SpringMotion{0.483, 0.62},
                                                SpringMotion{0.483, 0.62}};
    static const std::array<Motion, 3> Shrinking{SpringMotion{0.479, 0.894}, SpringMotion{0.453, 0.928},
                                                 SpringMotion{0.5, 0.82}};
    static const std::array<Motion, 3> Opening{SpringMotion{0.517, 0.824}, SpringMotion{0.497, 0.825},
                                               SpringMotion{0.5, 0.82}};
    static const std::array<Motion, 3> Hiding{SpringMotion{0.432, 1.019}, SpringMotion{0.442, 0.97},
                                              SpringMotion{0.442, 0.97}};
    switch (phase) {
    // The hovered pose is reached from both sides, dropping in from closed or shrinking back from
    // open, so the phase alone cannot pick the springs.
    case LayoutPreviewPhase::Hovered: return closing ? Shrinking : Dropping;
    case LayoutPreviewPhase::Open: return Opening;
    case LayoutPreviewPhase::Closed: break;
    }
    return Hiding;
}

double PillCornerRadius(double width, double height)
{
    return std::min(VorleLayout::PillRadius(2 * height) / 2, std::min(width, height) / 2);
}

double ContentOpacity(VorleLayoutStyle style, double height)
{
    // The hovered height and less give 0, and the clamp holds an overshooting spring at 1. Outside
    // the Vorle style, 57.2125 is half way from 18.425 to 96 and gives 0.25.
    const double hovered = Shape(style, LayoutPreviewPhase::Hovered).Height;
    const double open = Shape(style, LayoutPreviewPhase::Open).Height;
    const double s = std::clamp((height - hovered) / (open - hovered), 0.0, 1.0);
    return s * s;
}

} // namespace VorleQuib::LayoutPreview
