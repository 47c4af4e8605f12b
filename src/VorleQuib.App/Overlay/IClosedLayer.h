#pragma once

#include "VorleQuib.App/Host/ClosedFootprint.h"
#include "VorleQuib.Ui/Core/Element.h"

namespace VorleQuib {

/// What the closed shape shows around itself while the panel is closed: wings beside it, a card below it and a
/// bubble to its right. The overlay window places it in its content, aligns it and fades it; the window owns
/// it.
class IClosedLayer : public Element {
public:
    /// What the layer occupies now.
    virtual ClosedFootprint Footprint() const = 0;
    /// Raised when Footprint changed.
    Event<> FootprintChanged;
    /// True in the pill layout.
    virtual void SetIsland(bool island) = 0;
    /// The size of the closed core that the layer lays itself out around.
    virtual void Arrange(double width, double height) = 0;
    /// Lays out again, as after a full-screen change.
    virtual void Refresh() = 0;
    /// The layer's content needs the keyboard; the window then lets itself be activated.
    virtual bool WantsKeyboard() const = 0;
    virtual bool OwnsHover() const = 0;
    /// Asked when the pointer enters a closed shape with closed content; true keeps the panel closed.
    virtual bool ClaimHover() = 0;
    virtual bool PointerOverControl() const = 0;
    /// The pointer hovers the closed shape.
    virtual void SetHovered(bool hovered) = 0;
    /// A press inside the layer belongs to the layer, not to the shape.
    virtual bool ClaimsClick() const = 0;
    /// The element that shows the bubble's content, or nothing; the window re-parents it.
    virtual Element* BubbleView() const = 0;
    /// The window's display shows a full-screen application.
    virtual void SetFullscreen(bool fullscreen) = 0;
};

} // namespace VorleQuib
