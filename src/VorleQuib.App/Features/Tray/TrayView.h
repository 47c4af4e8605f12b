#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.Ui/Layout/Grid.h"

namespace VorleQuib {

class TrayConverterPanel;
class TrayShelf;

/// The tray workspace: the shelf sized to the tray settings, the converter's panel in its place while that has
/// something to show, and the button that opens the trim editor on the
/// recent downloads while the video downloader is on.
class TrayView : public Grid, public IVorleVisibility {
public:
    explicit TrayView(const WorkspaceContext& context);

    void OnVisibleChanged(bool visible) override;
    void ApplyState();

    /// The workspace's content size.
    static Size2 ContentSize(const WorkspaceContext& context);

private:
    Grid& HistoryButton();

    WorkspaceContext context_;
    TrayShelf* shelf_;
    TrayConverterPanel* converter_ = nullptr;
    Grid* history_ = nullptr;
    double frameWidth_;
};

} // namespace VorleQuib
