#pragma once

#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.Ui/Layout/Grid.h"

namespace VorleQuib {

/// The base of widget and workspace views that work periodically only while they are loaded and on screen:
/// Attach when loaded, Detach when unloaded, OnScreenChanged when the panel shows or hides them. Views
/// subscribe to their stores in Attach and stop their refresh while off screen.
class LiveGrid : public Grid, public IVorleVisibility {
public:
    LiveGrid();

    void OnVisibleChanged(bool visible) override;
    /// The last visibility the panel reported; unloading does not reset it.
    bool IsOnScreen() const { return onScreen_; }

protected:
    virtual void Attach() {}
    virtual void Detach() {}
    virtual void OnScreenChanged() {}

private:
    bool attached_ = false;
    bool onScreen_ = false;
};

} // namespace VorleQuib
