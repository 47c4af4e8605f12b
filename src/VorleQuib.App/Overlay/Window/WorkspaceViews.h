#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.Core/Overlay/IWorkspaceSource.h"
#include "VorleQuib.Ui/Core/Element.h"

#include <functional>
#include <map>

namespace VorleQuib {

class Grid;

/// The registered workspaces as one overlay window offers them: which are on, which opens first, the size of
/// each and its view, made once from the feature's definition and kept.
class WorkspaceViews final : public IWorkspaceSource {
public:
    WorkspaceViews(SettingsStore& settings, std::function<WorkspaceContext()> context);

    std::vector<VorleMode> Enabled() const override;
    VorleMode OpeningMode() const override;
    Size2 ContentSize(VorleMode mode) const override;

    /// Shows the mode's view in `host`, making it on first use; the others collapse.
    void Show(VorleMode mode, Grid& host);
    /// The panel closed; the view on screen fades with the shape.
    void Hide();
    bool IsShowing() const { return showing_; }

private:
    SettingsStore& settings_;
    std::function<WorkspaceContext()> context_;
    std::map<VorleMode, Pinned<Element>> views_;
    bool showing_ = false;
};

} // namespace VorleQuib
