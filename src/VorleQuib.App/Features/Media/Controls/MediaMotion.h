#pragma once

#include "VorleQuib.Core/Motion/Motion.h"

#include <QPointF>

namespace VorleQuib {

class Element;

/// The motions that the media views share.
namespace MediaMotion {

/// Swapping one view for another in place, and crossfading texts.
inline constexpr SpringMotion Swap{0.5, 0.85};
/// The triangles of a skip button.
inline constexpr SpringMotion Skip{0.4, 0.6};

/// Replaces `outgoing` (none for nothing) by `incoming` in place: one shrinks a little and fades out while the
/// other grows back from there, both about `centre`.
void ScaleSwap(Element* outgoing, Element& incoming, QPointF centre);

} // namespace MediaMotion
} // namespace VorleQuib
