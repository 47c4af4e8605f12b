#include "VorleQuib.Ui/Controls/SpinningElement.h"

#include "VorleQuib.Ui/Controls/SpinClock.h"

namespace VorleQuib {

SpinningElement::~SpinningElement()
{
    SpinClock::Set(*this, false);
}

void SpinningElement::UpdateSpinning()
{
    spinning_ = WantsToSpin() && IsLoaded() && isVisible();
    SpinClock::Set(*this, spinning_);
}

QVariant SpinningElement::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Raised for this item and, when an ancestor is collapsed or shown again, for it too.
    if (change == ItemVisibleHasChanged)
        UpdateSpinning();
    return Element::itemChange(change, value);
}

} // namespace VorleQuib
