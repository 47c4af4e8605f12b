/*
 * Turns the load, unload and visibility signals into Attach, Detach and OnScreenChanged calls,
 * with two independent flags so that a repeated signal causes no second call.
 */
#include "VorleQuib.App/Features/Productivity/LiveGrid.h"

namespace VorleQuib {

LiveGrid::LiveGrid()
{
    Loaded.Add([this] {
        if (!attached_) {
            attached_ = true;
            Attach();
        }
    });
    Unloaded.Add([this] {
        if (attached_) {
            attached_ = false;
            Detach();
        }
    });
}

void LiveGrid::OnVisibleChanged(bool visible)
{
    if (visible == onScreen_)
        return;
    onScreen_ = visible;
    OnScreenChanged();
}

} // namespace VorleQuib
