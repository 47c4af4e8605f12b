#pragma once

#include "VorleQuib.Core/Tray/TrayEntry.h"
#include "VorleQuib.Ui/Layout/Grid.h"

namespace VorleQuib {

class Border;
class FontIcon;
class IVorleHost;
class TextBlock;
class TrayShelf;

/// One kept file or folder on the shelf: thumbnail or glyph, name, selection badge, remove button on hover, a
/// red "?" while the file is missing; selection clicks, double-click to open, menu, rename and drag-out.
class TrayFileTile : public Grid {
public:
    TrayFileTile(TrayEntry entry, IVorleHost& host, TrayShelf& shelf, bool compact, double shelfHeight);

    const TrayEntry& Entry() const { return entry_; }
    /// Follows the selection.
    void ApplySelection();
    void ShowMenu(QPointF point);
    void ShowRename();

private:
    void OnPressed(PointerArgs& args);
    void OnMoved(PointerArgs& args);
    void StartDrag();
    QImage DragImage(int further);

    TrayEntry entry_;
    IVorleHost& host_;
    TrayShelf& shelf_;
    Border* removeButton_ = nullptr;
    Border* selectionBadge_ = nullptr;
    FontIcon* check_ = nullptr;
    Border* countBadge_ = nullptr;
    TextBlock* countText_ = nullptr;
    std::optional<QPointF> pressedAt_;
};
} // namespace VorleQuib
