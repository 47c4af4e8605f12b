#pragma once

#include "VorleQuib.Ui/Core/Element.h"

namespace VorleQuib {

/// An element that repaints itself on the shared SpinClock while it wants to, is loaded and is shown; an
/// ancestor collapsed hides it too, so that nothing off screen keeps the frame callback alive.
class SpinningElement : public Element {
public:
    ~SpinningElement() override;

    /// Whether it is repainted on every frame now.
    bool IsSpinning() const { return spinning_; }

protected:
    /// Whether it would spin if it were shown.
    virtual bool WantsToSpin() const = 0;
    /// Starts or stops spinning after a change of what WantsToSpin depends on.
    void UpdateSpinning();

    void OnLoaded() override { UpdateSpinning(); }
    void OnUnloaded() override { UpdateSpinning(); }
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    bool spinning_ = false;
};

} // namespace VorleQuib
