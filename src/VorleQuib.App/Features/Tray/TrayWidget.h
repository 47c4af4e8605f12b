#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.Ui/Layout/Grid.h"

namespace VorleQuib {

class TrayShelf;

/// The tray in the widget row: a compact shelf fitted into the widget's cell.
class TrayWidget : public Grid, public IVorleVisibility {
public:
    explicit TrayWidget(const WidgetContext& context);

    void OnVisibleChanged(bool visible) override;
    /// The shelf's width: the padding counts only on the sides that have a neighbour.
    static double ShelfWidth(const WidgetContext& context);

private:
    TrayShelf* shelf_;
};

/// A tool tip that keeps out of the way: a press hides it until the pointer has left the element.
namespace TrayTips {
void Attach(Element& element, const QString& text);
} // namespace TrayTips

} // namespace VorleQuib
