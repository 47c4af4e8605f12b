#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.Ui/Layout/Grid.h"

namespace VorleQuib {

class QuibVideoPromptView;
class QuibVideoStatusCard;
class TrayConverterPanel;
class TrayShelf;

/// The tray workspace: the shelf sized to the tray settings, the converter's panel in its place while that has
/// something to show, the copied video link offered in its place, the video download's card below it, and the
/// button that opens the trim editor on the recent downloads while the video downloader is on.
class TrayView : public Grid, public IVorleVisibility {
public:
    explicit TrayView(const WorkspaceContext& context);

    void OnVisibleChanged(bool visible) override;
    void ApplyState();
    /// Shows, places and fills the video download's card, or hides it.
    void ApplyCard();

    /// The workspace's content size.
    static Size2 ContentSize(const WorkspaceContext& context);

private:
    Grid& HistoryButton();
    void OnVideoChanged();

    WorkspaceContext context_;
    TrayShelf* shelf_;
    TrayConverterPanel* converter_ = nullptr;
    QuibVideoPromptView* prompt_;
    QuibVideoStatusCard* card_;
    Grid* history_ = nullptr;
    double frameWidth_;
};

} // namespace VorleQuib
