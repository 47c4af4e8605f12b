#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <optional>

namespace VorleQuib {

class Canvas;
class DropAreaController;

/// The Dragging workspace: the row of drop targets of its window's controller, the hovered one lit.
class DropAreaView : public Grid, public IVorleVisibility {
public:
    explicit DropAreaView(const WorkspaceContext& context);

    /// The target under a point in DIP from the window's top left corner.
    std::optional<QString> TargetAt(QPointF position) const;
    void Rebuild();
    void OnVisibleChanged(bool visible) override;

    /// The view's size for the drop area's settings.
    static Size2 ContentSize(const WorkspaceContext& context);

private:
    DropAreaController* controller_;
    Size2 area_;
    Canvas* canvas_;
};

} // namespace VorleQuib
