#pragma once

#include "VorleQuib.Core/Overlay/VorleMode.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <functional>
#include <optional>
#include <vector>

namespace VorleQuib {

class StackPanel;
struct WorkspaceDefinition;

/// The row of workspace buttons under (or, in the InVorle style, inside) the open shape: one button for each
/// enabled workspace, with its count, the current one marked. The window places and fades it; the dock only
/// draws. UI thread only.
class DockView : public GridPanel {
public:
    using SelectionHandler = std::function<void(VorleMode)>;

    /// `select` runs with a button's workspace when it is clicked.
    explicit DockView(SelectionHandler select);

    /// Shows `modes`, marking `mode` (Closed and Dragging keep the mark where it was), in the look of
    /// `settings`. Rebuilt only when something it shows changed, a workspace's count among them.
    void Update(const std::vector<VorleMode>& modes, VorleMode mode, const GeneralSettings& settings);

    /// The dock's own size, as the last rebuild set it.
    double DockWidth() const { return width_; }
    double DockHeight() const { return height_; }
    VorleMode Selected() const { return selected_; }
    const std::vector<VorleMode>& Modes() const { return modes_; }
    bool IsPointerInside() const { return pointerInside_; }

    /// "99+" above 99, else the number.
    static QString CountText(int count);

private:
    using TabBuilder = Element* (DockView::*)(VorleMode, const WorkspaceDefinition&, bool);

    void Rebuild();
    void BuildIcons();
    void BuildDots();
    Element& Surface(Panel& parent, double height);
    StackPanel& Row(double sidePadding, TabBuilder tab);
    Element* CompactTab(VorleMode mode, const WorkspaceDefinition& definition, bool selected);
    Element* IconTab(VorleMode mode, const WorkspaceDefinition& definition, bool selected);
    Element* InVorleTab(VorleMode mode, const WorkspaceDefinition& definition, bool selected);
    static Element* Icon(const WorkspaceDefinition& definition, double size, const Brush& brush);
    static std::optional<int> Count(const WorkspaceDefinition& definition);
    static Element* CountPill(int count, double fontSize, const Brush& background);
    static Element* Badge(int count, double fontSize, Thickness margin);
    bool SameLook(const GeneralSettings& settings) const;
    /// Each mode's count as shown: 0 where there is none, it failed or it is not above 0.
    static std::vector<int> Counts(const std::vector<VorleMode>& modes);
    int ShownCount(VorleMode mode) const;
    void SetPointerInside(bool inside);

    SelectionHandler select_;
    std::vector<VorleMode> modes_;
    std::vector<int> counts_;
    GeneralSettings settings_;
    VorleMode selected_ = VorleMode::Closed;
    bool pointerInside_ = false;
    double width_ = 0;
    double height_ = 0;
};

} // namespace VorleQuib
