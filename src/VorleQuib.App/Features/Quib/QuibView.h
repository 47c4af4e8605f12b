#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.Core/Settings/QuibWidgetId.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <optional>

namespace VorleQuib {

/// The live widget row of the panel, or the route or the single widget's own view in its place. Built whole
/// once; any change of what it shows builds a new one.
class QuibView : public Grid, public IVorleVisibility {
public:
    explicit QuibView(const WorkspaceContext& context);

    void OnVisibleChanged(bool visible) override;

    /// The widget's view, or the placeholder when it has none or fails to build.
    Element* Build(QuibWidgetId id, const WidgetContext& context);
    static Element* Placeholder();

private:
    bool ShowRoute(const WorkspaceContext& context);
    bool ShowSolo(const WorkspaceContext& context);
    void ShowRow(const WorkspaceContext& context);
    void Listen(Element& view);

    std::vector<IVorleVisibility*> listeners_;
};

/// The panel's workspace: the row, or the editor while the window edits it.
class QuibWorkspaceView : public Grid, public IVorleVisibility {
public:
    explicit QuibWorkspaceView(const WorkspaceContext& context);

    void OnVisibleChanged(bool visible) override;
    void Show();
    bool ShowsEditor() const;

private:
    void Notify(bool visible);
    void OnEditingChanged(std::uintptr_t window);

    WorkspaceContext context_;
    Element* child_ = nullptr;
    bool visible_ = false;
    EventConnection editing_;
};

} // namespace VorleQuib
