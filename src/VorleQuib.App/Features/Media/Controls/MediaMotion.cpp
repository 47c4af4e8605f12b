/*
 * Plays the shared swap in which one element fades out and another takes its place.
 */
#include "VorleQuib.App/Features/Media/Controls/MediaMotion.h"

#include "VorleQuib.Ui/Animation/Animator.h"
#include "VorleQuib.Ui/Core/Element.h"

namespace VorleQuib {

void MediaMotion::ScaleSwap(Element* outgoing, Element& incoming, QPointF centre)
{
    if (outgoing) {
        outgoing->SetCenterPoint(centre);
        Animator::Spring(*outgoing, Animator::Property::Opacity, 0, Swap);
        Animator::Spring(*outgoing, Animator::Property::Scale, 0.75, Swap);
    }
    incoming.SetCenterPoint(centre);
    // The incoming element may still be leaving from an earlier swap, so its start is set
    // outright. The outgoing one springs from wherever it is.
    Animator::Set(incoming, Animator::Property::Opacity, 0);
    Animator::Set(incoming, Animator::Property::Scale, 0.75);
    Animator::Spring(incoming, Animator::Property::Opacity, 1, Swap);
    Animator::Spring(incoming, Animator::Property::Scale, 1, Swap);
}

} // namespace VorleQuib
