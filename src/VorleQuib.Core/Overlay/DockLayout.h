#pragma once

#include "VorleQuib.Core/Basics/Size2.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"

/// The outer size of the workspace dock below the open shape. A dock inside the shape sizes itself, so it has
/// none here.
namespace VorleQuib::DockLayout {

double HeightFor(NavigationDockStyle style);
/// `count` workspaces; fewer than one count as one.
double Width(int count, NavigationDockStyle style, bool labels);
Size2 Size(int count, const GeneralSettings& settings);

} // namespace VorleQuib::DockLayout
