#pragma once

#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.Core/Basics/Guid.h"
#include "VorleQuib.Ui/Layout/Grid.h"

namespace VorleQuib {

class Border;
class FontIcon;
class IVorleHost;
class ScrollViewer;
class StackPanel;
class TrayFileTile;

/// The floating pill with the selection-mode toggle and the remove-selected button.
class TraySelectionControls : public Grid {
public:
    TraySelectionControls();
    /// Follows the selection.
    void Apply();

private:
    FontIcon* toggleIcon_ = nullptr;
    FontIcon* deleteIcon_ = nullptr;
    Grid* toggle_ = nullptr;
    Grid* delete_ = nullptr;
};

/// The tray's entries as one scrollable row of tiles, with the tray's keys and the selection controls; full
/// size in the tray workspace, compact in the widget.
class TrayShelf : public Grid, public IVorleVisibility {
public:
    TrayShelf(IVorleHost& host, double width, double height, bool compact);

    void OnVisibleChanged(bool visible) override;
    /// Gives the keyboard to the shelf, after a tile was tapped.
    void FocusKeys();
    TrayFileTile* TileOf(const Guid& id) const;

private:
    void Rebuild();
    void ApplySelection();
    void OnKeyDown(KeyArgs& args);

    IVorleHost& host_;
    bool compact_;
    double height_;
    StackPanel* row_ = nullptr;
    ScrollViewer* scroller_ = nullptr;
    Element* hint_ = nullptr;
    TraySelectionControls* controls_ = nullptr;
    Element* keys_ = nullptr;
    bool rebuildPending_ = true;
};

} // namespace VorleQuib
