#pragma once

#include "VorleQuib.Ui/Layout/Panel.h"

#include <initializer_list>
#include <vector>

namespace VorleQuib {

/// The size of one row or column of a Grid: as large as its content (`Auto`), a share of the room left
/// (`Star`), or a fixed length in device-independent pixels.
struct GridLength {
    enum class Kind { Auto, Star, Pixel };
    Kind Unit = Kind::Star;
    double Value = 1;

    constexpr GridLength() = default;
    constexpr GridLength(double pixels) : Unit(Kind::Pixel), Value(pixels) {}
    constexpr GridLength(Kind unit, double value) : Unit(unit), Value(value) {}
    bool operator==(const GridLength&) const = default;
};

inline constexpr GridLength Auto{GridLength::Kind::Auto, 0};
inline constexpr GridLength Star{GridLength::Kind::Star, 1};
/// `Stars(2)` takes twice the share of `Star`.
constexpr GridLength Stars(double weight)
{
    return {GridLength::Kind::Star, weight};
}

/// Children in rows and columns, each child in the cell and spans that it names (Row, Column, RowSpan,
/// ColumnSpan). Without definitions there is one row and one column of Star; children in one cell lie on top of
/// each other.
class GridPanel : public Panel {
public:
    void SetColumns(std::vector<GridLength> columns);
    void SetRows(std::vector<GridLength> rows);
    void SetColumnSpacing(double spacing);
    void SetRowSpacing(double spacing);
    double ColumnSpacingValue() const { return columnSpacing_; }
    double RowSpacingValue() const { return rowSpacing_; }

    /// Where the columns and rows begin, after the last layout, and their sizes.
    const std::vector<double>& ColumnWidths() const { return columnSizes_; }
    const std::vector<double>& RowHeights() const { return rowSizes_; }

protected:
    QSizeF MeasureOverride(QSizeF available) override;
    QSizeF ArrangeOverride(QSizeF size) override;

private:
    struct Track {
        GridLength Length;
        double Size = 0;
    };

    void Resolve(std::vector<Track>& tracks, double available, double spacing, bool columns);
    static std::vector<Track> TracksOf(const std::vector<GridLength>& lengths);
    /// Spreads what the other tracks and the spacing leave of `available` over the shares, by their weights.
    static void Share(std::vector<Track>& tracks, double available, double spacing);
    QRectF CellRect(const Element& child) const;

    std::vector<GridLength> columns_;
    std::vector<GridLength> rows_;
    double columnSpacing_ = 0;
    double rowSpacing_ = 0;
    std::vector<double> columnSizes_;
    std::vector<double> rowSizes_;
};

class Grid : public PanelOf<Grid, GridPanel> {
public:
    Grid& Columns(std::vector<GridLength> columns)
    {
        SetColumns(std::move(columns));
        return *this;
    }
    Grid& Rows(std::vector<GridLength> rows)
    {
        SetRows(std::move(rows));
        return *this;
    }
    Grid& ColumnSpacing(double spacing)
    {
        SetColumnSpacing(spacing);
        return *this;
    }
    Grid& RowSpacing(double spacing)
    {
        SetRowSpacing(spacing);
        return *this;
    }
    Grid& Spacing(double spacing)
    {
        SetColumnSpacing(spacing);
        SetRowSpacing(spacing);
        return *this;
    }
};

} // namespace VorleQuib
