/*
 * Lays two gradient bands over a scroll viewer and shows or collapses each from the scroll offset.
 * One closure does this, run at once and again on scrolling, loading and size changes of the
 * viewer or its content. The viewer's cell, span and content are read once, when Attach runs, so
 * they must be set before it.
 */
#include "VorleQuib.App/Kit/ScrollFades.h"

#include <QPointer>

namespace VorleQuib::ScrollFades {

Pinned<Border> Fade(double height, bool top)
{
    const QColor opaque(0, 0, 0, 255), clear(0, 0, 0, 0);
    LinearGradient gradient{.Start = {0, 0}, .End = {0, 1}};
    gradient.Stops = top ? std::vector<GradientStop>{{0, opaque}, {1, clear}}
                         : std::vector<GradientStop>{{0, clear}, {1, opaque}};
    auto band = MakePinned<Border>();
    band->Height(height)
        .VAlign(top ? VerticalAlignment::Top : VerticalAlignment::Bottom)
        .Background(std::move(gradient))
        .HitTestVisible(false);
    return band;
}

void Attach(GridPanel& grid, ScrollViewerBase& viewer, double height)
{
    QPointer<Border> top = &grid.Insert(Fade(height, true));
    QPointer<Border> bottom = &grid.Insert(Fade(height, false));
    for (Border* band : {top.data(), bottom.data()}) {
        band->SetGridCell(viewer.Row(), viewer.Column());
        band->SetGridSpan(viewer.RowSpan(), viewer.ColumnSpan());
    }

    // Guarded like the bands, so that a handler running after one of them is destroyed finds null.
    QPointer<ScrollViewerBase> watched = &viewer;
    const auto update = [top, bottom, watched] {
        if (!watched)
            return;
        // With 300 to scroll, offset 0 shows only the bottom band, 150 both and 300 only the top;
        // the margin of 0.5 absorbs rounding at the ends.
        const double offset = watched->VerticalOffset();
        if (top)
            top->SetCollapsed(!(offset > 0.5));
        if (bottom)
            bottom->SetCollapsed(!(offset < watched->ScrollableHeight() - 0.5));
    };
    viewer.ViewChanged.Add(update);
    viewer.SizeChanged.Add(update);
    viewer.Loaded.Add(update);
    if (Element* content = viewer.Content())
        content->SizeChanged.Add(update);
    update();
}

} // namespace VorleQuib::ScrollFades
