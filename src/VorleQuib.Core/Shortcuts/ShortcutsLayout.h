#pragma once

#include "VorleQuib.Core/Settings/GridSize.h"

#include <optional>

namespace VorleQuib {

/// The shortcuts widget's place in the panel row, as its layout sees it.
enum class RowPosition { First, Middle, Last, Single };

/// The shortcuts widget's grid of equal tiles. Lengths in device-independent pixels.
struct ShortcutsLayout {
    static constexpr double Gap = 8;

    int Columns = 1;
    double LeadingInset = 0;
    double TrailingInset = 0;
    double TileWidth = 0;
    double TileHeight = 0;
    int VisibleRows = 1;
    double VisibleHeight = 0;
    int Rows = 0;

    bool operator==(const ShortcutsLayout&) const = default;

    static ShortcutsLayout Compute(GridSize size, int buttonWidth, int tileCount, RowPosition position,
                                   double availableHeight, double inset);

    /// Which bottom corner of the tile at (row, column) follows the panel's outer corner: `First` the leading,
    /// `Last` the trailing, `Single` both.
    std::optional<RowPosition> RoundedCorner(int row, int column, RowPosition position) const;
};

} // namespace VorleQuib
