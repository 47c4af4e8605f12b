#pragma once

#include "VorleQuib.Core/LiveActivities/LiveActivityModel.h"

#include <functional>
#include <memory>
#include <vector>

namespace VorleQuib {

class Element;
class IVorleHost;

/// The elements and actions of one activity as the closed layer shows it. The presenter fills it; the layer
/// only reads it, places the elements it finds and takes them over. An element left out is not placed.
class LiveActivityViews {
public:
    /// Left of the closed shape.
    Element* LeftWing = nullptr;
    /// Right of the closed shape.
    Element* RightWing = nullptr;
    /// Under the row, as wide as the whole layer.
    Element* Card = nullptr;
    /// Over the whole layer, as island views that draw over the capsule.
    Element* Full = nullptr;
    /// After every layout, with the layer's current pill.
    std::function<void(const ClosedPill&)> Update;
    /// Run on a tap while interaction is on, unless Open is set.
    std::function<void()> Click;
    /// Run on a tap while interaction is on, with the window.
    std::function<void(IVorleHost&)> Open;
    /// While the pointer is over one of these, it counts as over a control.
    std::vector<Element*> Controls;
    /// While the pointer is over the closed shape the whole activity counts as a control, and every change of
    /// the hover makes every layer lay out again.
    bool HoverIsControl = false;
};

/// What the bubble beside the closed shape shows of an activity.
class LiveActivityCompactView {
public:
    /// Centred in the bubble, deaf to the pointer, faded in.
    Element* View = nullptr;
    /// Each time the layer lays out the bubble.
    std::function<void()> Refresh;
};

/// How a feature shows its live activity. The hub keeps presenters for the life of the program; views and
/// compact views belong to the layer that asked for them. Called on the UI thread.
class ILiveActivityPresenter {
public:
    virtual ~ILiveActivityPresenter() = default;

    /// The room needed around the closed shape now; asked on every layout.
    virtual ActivityFootprint Footprint(const ClosedPill& pill) = 0;
    /// Built once each time the activity becomes a layer's primary.
    virtual std::unique_ptr<LiveActivityViews> CreateViews(const ClosedPill& pill) = 0;
    virtual std::unique_ptr<LiveActivityViews> CreateViews(const ClosedPill& pill, IVorleHost&)
    {
        return CreateViews(pill);
    }
    /// Changes at most this presenter's own flag, once in every staging pass while the activity is visible.
    virtual LiveActivityContext Describe(const LiveActivityContext& context) { return context; }
    /// In the island style, a card below 0 stands on its own under a thin row, without wings.
    virtual bool CardStandsAlone() const { return false; }
    /// The views take typed input when the overlay focuses the keyboard.
    virtual bool WantsKeyboard() const { return false; }
    /// The activity, not the open-on-hover rule, decides what hovering the closed shape does.
    virtual bool OwnsHover() const { return false; }
    /// Asked at the moment of hovering.
    virtual bool ClaimHover() { return OwnsHover(); }
    /// Only activities that have one can appear in the bubble.
    virtual bool HasCompactView() const { return false; }
    virtual std::unique_ptr<LiveActivityCompactView> CreateCompactView(double /*size*/) { return nullptr; }
};

} // namespace VorleQuib
