/*
 * Computes the dock's outer size from the workspace count and the style: one cell per workspace, a
 * gap of 3 between cells and a fixed margin. InVorle gives 0 for both measures.
 */
#include "VorleQuib.Core/Overlay/DockLayout.h"

#include <algorithm>

namespace VorleQuib {

double DockLayout::HeightFor(NavigationDockStyle style)
{
    switch (style) {
    case NavigationDockStyle::Compact: return 32;
    case NavigationDockStyle::Icons:
    case NavigationDockStyle::Dots: return 34;
    case NavigationDockStyle::InVorle: break;
    }
    return 0;
}

double DockLayout::Width(int count, NavigationDockStyle style, bool labels)
{
    const double n = std::max(1, count);
    switch (style) {
    // Three workspaces with labels: 84 + 4 + 6 + 66 = 160. Only this style widens for labels.
    case NavigationDockStyle::Compact: return n * 28 + 4 + (n - 1) * 3 + (labels ? 66 : 0);
    case NavigationDockStyle::Icons:
    case NavigationDockStyle::Dots: return n * 30 + 14 + (n - 1) * 3;
    case NavigationDockStyle::InVorle: break;
    }
    return 0;
}

Size2 DockLayout::Size(int count, const GeneralSettings& settings)
{
    return {Width(count, settings.NavigationDockStyle, settings.ShowFloatingMenuLabels),
            HeightFor(settings.NavigationDockStyle)};
}

} // namespace VorleQuib
