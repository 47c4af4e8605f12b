#pragma once

#include "VorleQuib.Ui/Layout/Panel.h"

namespace VorleQuib {

/// Children in cells of one size, filling a row from left to right and wrapping into the next (or, vertically,
/// filling a column from top to bottom and wrapping into the next), with gaps between cells. Without an item
/// size the first shown child's desired size sets it.
class WrapGridBase : public Panel {
public:
    /// Horizontal fills rows, Vertical fills columns.
    void SetOrientation(Orientation orientation);
    Orientation GetOrientation() const { return orientation_; }
    /// NaN: the first child decides.
    void SetItemWidth(double width);
    void SetItemHeight(double height);
    void SetColumnSpacing(double spacing);
    void SetRowSpacing(double spacing);
    /// At most this many cells in a row (a column when vertical) before wrapping; 0 or less: as many as fit.
    void SetMaximumRowsOrColumns(int count);

    /// The cell size of the last layout.
    QSizeF CellSize() const { return cell_; }
    /// Cells in each row (each column when vertical) after the last measure.
    int CellsPerLine() const { return perLine_; }

protected:
    QSizeF MeasureOverride(QSizeF available) override;
    QSizeF ArrangeOverride(QSizeF size) override;

private:
    int Fit(double room, double cell, double spacing) const;

    Orientation orientation_ = Orientation::Horizontal;
    double itemWidth_ = NAN;
    double itemHeight_ = NAN;
    double columnSpacing_ = 0;
    double rowSpacing_ = 0;
    int maximum_ = 0;
    QSizeF cell_;
    int perLine_ = 1;
};

class WrapGrid : public PanelOf<WrapGrid, WrapGridBase> {
public:
    explicit WrapGrid(Orientation orientation = Orientation::Horizontal) { SetOrientation(orientation); }

    WrapGrid& ItemSize(double width, double height)
    {
        SetItemWidth(width);
        SetItemHeight(height);
        return *this;
    }
    WrapGrid& Spacing(double spacing)
    {
        SetColumnSpacing(spacing);
        SetRowSpacing(spacing);
        return *this;
    }
    WrapGrid& ColumnSpacing(double spacing)
    {
        SetColumnSpacing(spacing);
        return *this;
    }
    WrapGrid& RowSpacing(double spacing)
    {
        SetRowSpacing(spacing);
        return *this;
    }
    WrapGrid& MaximumRowsOrColumns(int count)
    {
        SetMaximumRowsOrColumns(count);
        return *this;
    }
};

} // namespace VorleQuib
