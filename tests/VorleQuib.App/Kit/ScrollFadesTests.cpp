/*
 * Scrolls content of various heights inside a fixed viewport and checks which of the two fade
 * bands is showing at each offset.
 */
#include "VorleQuib.App/Kit/ScrollFades.h"
#include "VorleQuib.Ui/Core/ElementTree.h"

#include "VorleQuib.Ui/Fixtures.h"
#include "support/Support.h"

namespace VorleQuib {
namespace {

TEST(ScrollFades, EachBandShowsWhileThereIsMoreToScrollToOnItsSide)
{
    ElementTree tree;
    auto* grid = new Grid;
    Testing::MakeLive(tree, *grid, {200, 100});
    auto& viewer = grid->Add<ScrollViewer>();
    auto& content = viewer.Set<Border>().Height(300);
    ScrollFades::Attach(*grid, viewer, 20);
    // The viewer is the first child, and Attach adds the top and bottom bands after it, in that
    // order.
    ASSERT_EQ(grid->Count(), 3);
    const Element& top = *grid->ChildAt(1);
    const Element& bottom = *grid->ChildAt(2);
    EXPECT_FALSE(top.IsHitTestVisible());

    // Content of 300 in a viewport of 100 scrolls as far as 200. At 199.7 the bottom band is
    // already hidden, so a remainder of a fraction counts as the end. Content of 50 has nowhere to
    // scroll and shows neither band.
    const struct {
        double ContentHeight;
        double Offset;
        bool Top;
        bool Bottom;
    } cases[] = {
        {300, 0, false, true},     {300, 100, true, true}, {300, 200, true, false},
        {300, 199.7, true, false}, {50, 0, false, false},
    };
    for (const auto& [contentHeight, offset, topShown, bottomShown] : cases) {
        content.SetHeight(contentHeight);
        // The new height must be laid out before scrolling, so that the offset is applied to the
        // present range.
        tree.UpdateLayout();
        viewer.ChangeView(offset);
        tree.UpdateLayout();
        EXPECT_EQ(!top.IsCollapsed(), topShown) << contentHeight << ' ' << offset;
        EXPECT_EQ(!bottom.IsCollapsed(), bottomShown) << contentHeight << ' ' << offset;
    }
}

} // namespace
} // namespace VorleQuib
