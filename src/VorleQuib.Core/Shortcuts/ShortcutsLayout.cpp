#include "VorleQuib.Core/Shortcuts/ShortcutsLayout.h"

#include "VorleQuib.Core/Basics/Numbers.h"

#include <algorithm>
#include <cmath>

namespace VorleQuib {

ShortcutsLayout ShortcutsLayout::Compute(GridSize size, int buttonWidth, int tileCount, RowPosition position,
                                         double availableHeight, double inset)
{
    ShortcutsLayout layout;
    const bool outerLeading = position == RowPosition::First || position == RowPosition::Single;
    const bool outerTrailing = position == RowPosition::Last || position == RowPosition::Single;
    layout.LeadingInset = outerLeading ? 0 : inset;
    layout.TrailingInset = outerTrailing ? 0 : inset;
    layout.Columns = std::max(1, size.Width.Value / std::max(1, buttonWidth));
    // A hand-edited height below one cell would give tiles of no height and rows without end.
    layout.TileHeight = (GridPoint::CellSize * std::max(1, size.Height.Value) - Gap) / 2;
    layout.TileWidth = (GridPoint::CellSize * size.Width.Value - layout.LeadingInset - layout.TrailingInset -
                        Gap * (layout.Columns - 1)) /
                       layout.Columns;
    const double fitting = std::floor((Gap + availableHeight) / (layout.TileHeight + Gap));
    layout.VisibleRows = std::max(1, std::isnan(fitting) ? 0 : Saturate<int>(fitting));
    layout.VisibleHeight = layout.VisibleRows * layout.TileHeight + Gap * (layout.VisibleRows - 1);
    layout.Rows = (std::max(0, tileCount) + layout.Columns - 1) / layout.Columns;
    return layout;
}

std::optional<RowPosition> ShortcutsLayout::RoundedCorner(int row, int column, RowPosition position) const
{
    if (row != Rows - 1 || position == RowPosition::Middle)
        return std::nullopt;
    if (Columns == 1)
        return position;
    if (column == 0)
        return RowPosition::First;
    if (column == Columns - 1)
        return RowPosition::Last;
    return std::nullopt;
}

} // namespace VorleQuib
