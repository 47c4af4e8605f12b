/*
 * Lays out WrapGrid and ViewBox in a Room without a window and compares the resulting positions
 * and sizes. Each table row gets a Room of its own, so no layout carries over to the next.
 * Positions are read through MapTo or RootBounds after Layout has run, since a child has no place
 * before that.
 */
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/ViewBox.h"
#include "VorleQuib.Ui/Layout/WrapGrid.h"

#include "Fixtures.h"

namespace VorleQuib {
namespace {

using Testing::Room;

TEST(WrapGrid, FillsRowsOrColumnsAndWrapsWithSpacing)
{
    // With one child collapsed, the last of six takes the fifth cell. At two a row it opens the
    // third row, at y = 2 * (20 + 10) = 60, and the grid is 2 * 30 + 10 = 70 wide. A maximum of 1
    // makes five rows, 5 * 20 + 4 * 10 = 140, taller than the room.
    const struct {
        Orientation orientation;
        int maximum;
        QPointF fifth;
        QSizeF desired;
    } cases[] = {
        // (100 + 10) / (30 + 10): two cells a row, five cells in three rows.
        {Horizontal, 0, {0, 60}, {70, 80}},
        {Horizontal, 1, {0, 120}, {30, 140}},
        // (100 + 10) / (20 + 10): three cells a column.
        {Vertical, 0, {40, 30}, {70, 80}},
    };
    for (const auto& [orientation, maximum, fifth, desired] : cases) {
        Room room;
        auto& grid =
            room.Root->Add<WrapGrid>(orientation).ItemSize(30, 20).Spacing(10).MaximumRowsOrColumns(maximum);
        grid.Align(HorizontalAlignment::Left, VerticalAlignment::Top);
        std::vector<Border*> cells;
        for (int index = 0; index < 6; ++index)
            cells.push_back(&grid.Add<Border>());
        // A collapsed child takes no cell.
        cells[2]->SetCollapsed(true);
        room.Layout();

        EXPECT_EQ(cells[5]->MapTo(&grid, {}), fifth) << int(orientation) << " " << maximum;
        EXPECT_EQ(cells[5]->ActualSize(), QSizeF(30, 20));
        EXPECT_EQ(grid.ActualSize(), desired) << int(orientation) << " " << maximum;
    }
}

TEST(WrapGrid, FirstChildSetsTheCellWithoutAnItemSize)
{
    Room room({100, 100});
    auto& grid = room.Root->Add<WrapGrid>().Spacing(4);
    auto& first = grid.Add<Border>().Size(25, 15);
    auto& second = grid.Add<Border>();
    room.Layout();
    EXPECT_EQ(grid.CellSize(), QSizeF(25, 15));
    // One cell and one gap along: 25 + 4 = 29.
    EXPECT_EQ(second.MapTo(&grid, {}), QPointF(29, 0));
    EXPECT_EQ(second.ActualSize(), first.ActualSize());
}

TEST(ViewBox, ScalesItsChildUniformlyToFitAndCentresIt)
{
    // The scale is the smaller of the two ratios: 100 / 200 against 100 / 100 gives 0.5. With
    // shrinkOnly it stops at 1, so the child of 20 by 10 is not enlarged 5 times.
    const struct {
        QSizeF child;
        bool shrinkOnly;
        double scale;
    } cases[] = {{{200, 100}, false, 0.5},
                 {{20, 10}, false, 5},
                 {{50, 100}, false, 1},
                 {{200, 100}, true, 0.5},
                 {{20, 10}, true, 1}};
    for (const auto& [child, shrinkOnly, scale] : cases) {
        Room room({100, 100});
        auto& box = room.Root->Add<ViewBox>().ShrinkOnly(shrinkOnly);
        auto& inner = box.Set<Border>().Size(child.width(), child.height()).Background(Qt::white);
        room.Layout();

        EXPECT_DOUBLE_EQ(box.ChildScale(), scale);
        // The child keeps its natural size; only its drawing is scaled.
        EXPECT_EQ(inner.ActualSize(), child);
        const QSizeF shown = child * scale;
        // A child of 200 by 100 is drawn as 100 by 50, at (0, 25).
        EXPECT_EQ(inner.RootBounds(),
                  QRectF(QPointF((100 - shown.width()) / 2, (100 - shown.height()) / 2), shown));
        // The pointer finds it where it is drawn.
        EXPECT_EQ(room.Tree.HitTest(inner.RootBounds().center()), &inner);
    }
}

} // namespace
} // namespace VorleQuib
