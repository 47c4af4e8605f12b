#pragma once

#include "VorleQuib.App/Host/ClosedFootprint.h"
#include "VorleQuib.Core/Motion/AnimatedValue.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace VorleQuib {

/// The pill's bubble as a liquid droplet: coming out, a capsule first stretches out of the pill's right end,
/// then detaches and settles one gap beside it; going in, it shrinks back into the end. Lengths in DIP.
class Bud {
public:
    static constexpr double CapsuleHeight = 36.85;
    static constexpr double Gap = 7.82;
    /// Above this pill height no bridge joins pill and capsule.
    static constexpr double BridgeHeightLimit = 46.0625;

    /// Where the bubble's view goes, and how opaque it is.
    struct Content {
        double Opacity = 0;
        QPointF Offset;
    };

    /// Whether the bubble should be out. `closed` is the controller's mode; `reduceMotion` turns every curve
    /// into one short ease. True when a new motion began.
    bool Want(bool show, const ClosedBubble& bubble, bool closed, double now, bool reduceMotion);
    /// One frame; true while still moving.
    bool Step(double now, double dt);
    bool InPlay() const;

    /// The capsule for a pill at `left` of that size, or none while it is in.
    std::optional<QRectF> Rect(double left, double width, double height);
    /// The pill's outline with the capsule and, on a low pill, the bridge between them.
    QPainterPath WithBud(const QPainterPath& pill, double left, double width, double height);
    /// The bubble's view centred in the capsule.
    std::optional<Content> ContentFor(const ClosedBubble& bubble, double left, double width, double height,
                                      double topOffset);

    const ClosedBubble& LastBubble() const { return lastBubble_; }
    double Drop() const { return drop_.Value(); }
    double Reach() const { return reach_.Value(); }

private:
    AnimatedValue drop_{-CapsuleHeight, 0.01};
    AnimatedValue reach_{0, 0.01};
    double width_ = CapsuleHeight;
    std::optional<double> stepTime_;
    bool wanted_ = false;
    bool anchorFrozen_ = false;
    bool reduceMotion_ = false;
    QPointF anchor_;
    ClosedBubble lastBubble_;
};

} // namespace VorleQuib
