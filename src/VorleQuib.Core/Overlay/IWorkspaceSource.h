#pragma once

#include "VorleQuib.Core/Basics/Size2.h"
#include "VorleQuib.Core/Overlay/VorleMode.h"

#include <vector>

namespace VorleQuib {

/// What the overlay's state machine asks about the workspaces of its window.
class IWorkspaceSource {
public:
    virtual ~IWorkspaceSource() = default;

    /// The workspaces the user can open now, in the order of WorkspaceAvailability::Workspaces.
    virtual std::vector<VorleMode> Enabled() const = 0;
    /// The workspace that a hover, a click or the command line opens.
    virtual VorleMode OpeningMode() const = 0;
    /// The size, in device-independent pixels, that the panel offers the mode's view.
    virtual Size2 ContentSize(VorleMode mode) const = 0;
    /// Whether the mode's view shows a top bar of its own right now; the pill then does not lift its content.
    virtual bool UsesTopBar(VorleMode) const { return false; }
};

} // namespace VorleQuib
