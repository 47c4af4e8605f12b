#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.Core/Shortcuts/ShortcutsLayout.h"
#include "VorleQuib.Core/Shortcuts/ShortcutsWidgetSettings.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <functional>

namespace VorleQuib {

class QuickActionsService;

/// The shortcuts widget: one grid of equal tiles, the quick switches first (blue while on), then the user's
/// launch tiles. It is built once from the settings of the moment; the panel builds a new one when they change.
class ShortcutsWidget : public Grid, public IVorleVisibility {
public:
    explicit ShortcutsWidget(const WidgetContext& context);
    ShortcutsWidget(const WidgetContext& context, QuickActionsService& service);

    void OnVisibleChanged(bool visible) override;
    void Repaint();

    static char32_t QuickGlyph(QuickAction action);

private:
    Border* QuickTile(QuickAction action, double width, double height, VorleQuib::CornerRadius radii);
    Border* Pill(const ShortcutAction& action, double width, double height, VorleQuib::CornerRadius radii);
    Element* EmptyState();
    void Build(const WidgetContext& context, const ShortcutsWidgetSettings& settings);
    static void Pop(Element& icon);

    QuickActionsService& service_;
    std::vector<QuickAction> quick_;
    std::vector<std::function<void()>> repaints_;
};

} // namespace VorleQuib
