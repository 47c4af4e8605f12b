/*
 * Sorts a change between two shape states into one kind of transition, then looks up the springs,
 * delay and content look for that kind. Between and Plan keep no state, so the caller must supply
 * both the earlier and the later state.
 */
#include "VorleQuib.Core/Overlay/IslandMotion.h"

#include "VorleQuib.Core/Overlay/VorleSprings.h"

namespace VorleQuib {

// The order of the tests decides when several conditions hold: being open now comes first, then
// being gone, then having been open, then presses, and hover last.
IslandTransition IslandMotion::Between(IslandState was, IslandState is)
{
    using enum IslandTransition;
    if (is.Open) {
        if (was.Open)
            return Expand;
        // A press outranks a hidden start, so a panel opened by a click always gets the press
        // curve.
        if (was.Pressed)
            return PressExpand;
        return was.Gone ? AppearExpand : Expand;
    }
    // Tested before the collapse, so an open pill that closes straight into hiding is dismissed
    // rather than collapsed.
    if (is.Gone)
        return Dismiss;
    if (was.Open)
        return Collapse;
    if (is.Pressed)
        return Press;
    if (was.Pressed)
        return Release;
    if (was.Gone || (is.Hovered && !was.Hovered))
        return Appear;
    return Resize;
}

namespace {

struct PlanRow {
    SpringMotion Width;
    SpringMotion Height;
    SpringMotion Content;
    double ContentDelay;
    IslandContentLook Look;
    SpringMotion Shadow;
    /// Opening and closing follow the open-speed setting.
    bool FollowsSpeed;
};

// Each row lists width, height, content spring, content delay, look, shadow and whether the open
// speed applies. Resize leaves the switch and takes the row at the end.
PlanRow RowFor(IslandTransition kind)
{
    constexpr IslandContentLook settle{7.75, 0.9, 0.7};
    constexpr SpringMotion shadow{0.36, 1.0};
    constexpr SpringMotion pressShadow{0.507, 0.839};
    constexpr SpringMotion quickContent{0.12, 1.0};
    using enum IslandTransition;
    switch (kind) {
    case Expand: return {{0.517, 0.824}, {0.497, 0.825}, {0.3, 1.0}, 0.07, {8, 0.9, 1.2}, shadow, true};
    case PressExpand:
        return {{0.387, 0.792}, {0.388, 0.791}, {0.36, 1.0}, 0.056, {8, 0.9, 1.0}, pressShadow, true};
    case AppearExpand: return {{0.54, 0.811}, {0.523, 0.817}, {0.36, 1.0}, 0.02, {8, 0.9, 1.2}, shadow, true};
    case Collapse: return {{0.479, 0.894}, {0.453, 0.928}, {0.22, 1.0}, 0.017, {7.75, 0.9, 0.7}, shadow, true};
    case Dismiss: return {{0.432, 1.019}, {0.442, 0.97}, {0.2, 1.0}, 0, {8, 1.0, 0.6}, shadow, true};
    case Press: return {{0.803, 0.641}, {0.803, 0.641}, quickContent, 0, settle, pressShadow, false};
    case Release: return {{0.3, 1.5}, {0.3, 1.5}, quickContent, 0, settle, shadow, false};
    case Appear: return {{0.483, 0.62}, {0.483, 0.62}, quickContent, 0, settle, shadow, false};
    case Resize: break;
    }
    return {{0.5, 0.82}, {0.5, 0.82}, quickContent, 0, settle, shadow, false};
}

} // namespace

IslandPlan IslandMotion::Plan(IslandTransition kind, const GeneralSettings& settings, bool reduceMotion,
                              double shapeWidth)
{
    // With reduced motion every kind moves alike: no content delay, no waypoint and no influence
    // of the open speed.
    if (reduceMotion) {
        const Motion reduced = VorleSprings::Reduced;
        return {.Kind = kind,
                .Width = reduced,
                .Height = reduced,
                .Content = {reduced, 0},
                .Look = {8, 0.9, 1.2},
                .Shadow = reduced};
    }
    const PlanRow row = RowFor(kind);
    // The factor also divides delays: at 2, the content delay of 0.07 s for Expand becomes 0.035
    // s. The shadow keeps its own timing.
    const double speed = row.FollowsSpeed ? settings.OpenSpeedFactor() : 1;
    IslandPlan plan{
        .Kind = kind,
        .Width = row.Width.WithSpeed(speed),
        .Height = row.Height.WithSpeed(speed),
        .Content = {row.Content.WithSpeed(speed), row.ContentDelay / speed},
        .Look = row.Look,
        .Shadow = row.Shadow,
    };
    // Closing onto something wider than the handle, such as a live activity, first draws in to the handle and
    // then grows out to the new width.
    const double handleWidth = settings.HandleSize.Width;
    // The margin of 1 ignores tiny differences: with a handle of 200, a final width of 200.5 gets
    // no waypoint, while 260 does.
    if (kind == IslandTransition::Collapse && shapeWidth > handleWidth + 1)
        plan.Via = IslandVia{handleWidth, 0.311 / speed, SpringMotion{0.447, 1.0}.WithSpeed(speed), 1.4};
    return plan;
}

} // namespace VorleQuib
