#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.Core/Overlay/VorleMode.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <functional>
#include <map>

namespace VorleQuib {

/// The grid inside the panel that shows the workspace views of one overlay window. Each view is built on first
/// use and kept per mode; a view left while the panel stays open is parked (kept running, invisible and
/// unclickable) so that it keeps its state; a view whose settings changed is rebuilt. UI thread only.
class WorkspaceHost : public GridPanel {
public:
    WorkspaceHost(SettingsStore& store, std::function<WorkspaceContext()> context);
    ~WorkspaceHost() override;

    /// Shows the view of `mode`; called for every target while the panel is open.
    void Show(VorleMode mode);
    /// The panel closed.
    void Hide();

    /// Keeps the view among the children, invisible and unclickable.
    void Park(Element& view);
    /// Takes out every child but the current view; they stay cached.
    void DropParked();

    /// A settings key changed (or "@quibRoute", the widget panel's route): the views that depend on it are
    /// dropped. True when the view on screen was rebuilt.
    bool Invalidate(const QString& key);

    /// The cached view of `mode`, built now when there is none; nothing without a definition or when building
    /// failed (the next call tries again).
    Element* ViewFor(VorleMode mode);
    /// Tells the current view whether it is on screen.
    void Notify(bool visible);
    /// Whether the keyboard focus lies in `view`.
    static bool HoldsFocus(const Element& view);

    VorleMode CurrentMode() const { return currentMode_; }
    Element* CurrentView() const { return currentView_; }
    /// The panel shows the current view.
    bool IsShowing() const { return visible_; }
    bool IsParked(const Element& view) const { return parked_.contains(&view); }

private:
    void OnViewGettingFocus(Element& view, FocusArgs& args);
    void Unpark(Element& view);
    void Forget(VorleMode mode);

    SettingsStore& store_;
    std::function<WorkspaceContext()> context_;
    /// Cached views stay alive while no grid holds them.
    std::map<VorleMode, Pin> views_;
    /// Parked views with their hit-test setting from before.
    std::map<const Element*, bool> parked_;
    std::map<const Element*, EventConnection> focusGuards_;
    Element* currentView_ = nullptr;
    VorleMode currentMode_ = VorleMode::Closed;
    bool visible_ = false;
};

} // namespace VorleQuib
