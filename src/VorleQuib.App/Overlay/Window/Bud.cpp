/*
 * Moves the bubble's capsule with two animated values: reach_ places its right end beside the pill
 * and drop_ its left end. Want sets the targets and Step advances them, starting the second half
 * of the motion when stepTime_ comes. Rect turns both values into a rectangle, from which WithBud
 * builds the outline and ContentFor places and fades the view.
 */
#include "VorleQuib.App/Overlay/Window/Bud.h"

#include "VorleQuib.App/Overlay/Shape/VorleShapeGeometry.h"
#include "VorleQuib.Core/Geometry/LiquidBridge.h"

#include <algorithm>

namespace VorleQuib {
namespace {

constexpr double HalfHeight = Bud::CapsuleHeight / 2;
constexpr EaseInOutMotion ReducedCurve{0.2};

Motion Curve(bool reduceMotion, double response, double damping)
{
    if (reduceMotion)
        return ReducedCurve;
    return SpringMotion{response, damping};
}

} // namespace

bool Bud::Want(bool show, const ClosedBubble& bubble, bool closed, double now, bool reduceMotion)
{
    reduceMotion_ = reduceMotion;
    if (show) {
        width_ = bubble.Width;
        lastBubble_ = bubble;
    }
    if (show == wanted_)
        return false;
    wanted_ = show;
    // Going in because the panel opened: the capsule retracts toward where the pill's end was.
    anchorFrozen_ = !show && !closed;
    if (show) {
        reach_.AnimateTo(width_ + Gap, Curve(reduceMotion, 0.505, 0.815));
        // The capsule stretches first; 0.345 s later Step lets drop_ run to the gap and the
        // capsule detaches. With reduced motion the second half starts at the next Step.
        stepTime_ = now + (reduceMotion ? 0 : 0.345);
    } else {
        drop_.AnimateTo(0, Curve(reduceMotion, 0.25, 1.0));
        reach_.AnimateTo(0, Curve(reduceMotion, 0.42, 1.0));
        stepTime_ = now + (reduceMotion ? 0 : 0.205);
    }
    return true;
}

bool Bud::Step(double now, double dt)
{
    if (stepTime_ && now >= *stepTime_) {
        stepTime_.reset();
        if (wanted_)
            drop_.AnimateTo(Gap, Curve(reduceMotion_, 0.376, 0.811));
        else
            drop_.AnimateTo(-CapsuleHeight, Curve(reduceMotion_, 0.42, 1.0));
    }
    // Both are stepped before the test, since a short-circuit would freeze one while the other
    // moves.
    const bool dropMoving = drop_.Step(dt);
    const bool reachMoving = reach_.Step(dt);
    return dropMoving || reachMoving || stepTime_.has_value();
}

bool Bud::InPlay() const
{
    return wanted_ || !drop_.IsSettled() || !reach_.IsSettled() || stepTime_.has_value();
}

std::optional<QRectF> Bud::Rect(double left, double width, double height)
{
    if (!InPlay() || reach_.Value() < 0.5)
        return std::nullopt;
    // The second term keeps the capsule at least as wide as it is high. At rest with a 60 DIP
    // bubble, reach is 67.82 and drop 7.82, so m is 7.82 and the width 60. At a reach of 20 with
    // drop at −36.85, the left edge lies 36.85 inside the pill.
    const double m = std::min(drop_.Value(), reach_.Value() - CapsuleHeight);
    if (!anchorFrozen_)
        anchor_ = {left + width, height * 0.5 - 1};
    return QRectF(anchor_.x() + m, anchor_.y() - HalfHeight, reach_.Value() - m, CapsuleHeight);
}

QPainterPath Bud::WithBud(const QPainterPath& pill, double left, double width, double height)
{
    const auto r = Rect(left, width, height);
    if (!r)
        return pill;
    QPainterPath united = pill.united(VorleShapeGeometry::CreateFloating(*r));
    if (height > BridgeHeightLimit)
        return united;
    const double half = height / 2;
    const double m = std::min(r->width(), r->height()) / 2;
    const auto bridge = LiquidBridge::Between(
        {{left + width - half, half - 1}, half}, {{r->x() + m, r->y() + r->height() / 2}, m},
        {.HandleRate = 2.4, .Spread = 0.3, .MaximumGap = 5.0, .Power = 1.5});
    if (!bridge)
        return united;
    QPainterPath figure(bridge->StartA);
    figure.cubicTo(bridge->HandleA1, bridge->HandleA2, bridge->EndA);
    figure.lineTo(bridge->EndB);
    figure.cubicTo(bridge->HandleB1, bridge->HandleB2, bridge->StartB);
    figure.closeSubpath();
    return united.united(figure);
}

// Coming out, opacity is 0 at a drop of −18.425, about 0.7 at 0 and 1 at the full gap; going in,
// it falls from 1 to 0 as reach goes from 44.67 to 36.85.
std::optional<Bud::Content> Bud::ContentFor(const ClosedBubble& bubble, double left, double width,
                                            double height, double topOffset)
{
    const auto r = Rect(left, width, height);
    if (!r)
        return std::nullopt;
    // Coming out, the content fades in as the capsule detaches; going in, it fades as the capsule retracts.
    const double opacity = wanted_ ? std::clamp((drop_.Value() + HalfHeight) / (HalfHeight + Gap), 0.0, 1.0)
                                   : std::clamp((reach_.Value() - CapsuleHeight) / Gap, 0.0, 1.0);
    return Content{
        opacity,
        {r->x() + (r->width() - bubble.Width) / 2, r->y() + topOffset + (r->height() - bubble.Height) / 2}};
}

} // namespace VorleQuib
