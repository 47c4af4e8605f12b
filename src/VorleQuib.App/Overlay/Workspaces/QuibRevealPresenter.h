#pragma once

#include "VorleQuib.Core/Basics/Size2.h"
#include "VorleQuib.Core/Overlay/QuibReveal.h"

namespace VorleQuib {

class Element;

/// Applies the reveal of the panel's content to one window's workspace host on every frame: it fades, scales,
/// slides and sharpens in as the shape opens, and the reverse as it closes. Layout changes only when the margin
/// does, so a resting panel costs no layout pass. UI thread only.
class QuibRevealPresenter {
public:
    /// Below this blur the content is drawn sharp.
    static constexpr double BlurThreshold = 0.2;

    /// Starts hidden: transparent, collapsed and not taking the pointer.
    QuibRevealPresenter(Element& host, Size2 size);

    /// `element` (the grid that holds the host) is what the blur softens.
    void SetUp(Element& element);
    /// The content size changed.
    void SetSize(Size2 size);
    /// One frame. `left` is the content's left margin in the window, `lift` how far it is lifted; `keepVisible`
    /// keeps the host shown at zero opacity while an island transition with an open pose plays.
    void Apply(const QuibRevealState& state, double left, bool keepVisible, double lift);

    bool IsHidden() const { return hidden_; }
    bool IsBlurring() const { return blurring_; }
    Size2 ContentSize() const { return size_; }

private:
    Element& host_;
    Element* blurred_ = nullptr;
    bool hidden_ = true;
    bool blurring_ = false;
    Size2 size_;
};

} // namespace VorleQuib
