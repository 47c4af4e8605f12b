#pragma once

#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"

/// Fading top and bottom edges of a scrolling area, each shown only while there is more to scroll to on its
/// side. UI thread only.
namespace VorleQuib::ScrollFades {

/// Adds a top and a bottom band of `height` to `grid`, drawn over `viewer` (which the grid holds) in its cell,
/// and keeps their visibility in step with the scroll position, the viewer's size and its content's size.
void Attach(GridPanel& grid, ScrollViewerBase& viewer, double height);

/// One band: opaque black at its outer edge, fading to nothing inward; the pointer passes through it.
Pinned<Border> Fade(double height, bool top);

} // namespace VorleQuib::ScrollFades
