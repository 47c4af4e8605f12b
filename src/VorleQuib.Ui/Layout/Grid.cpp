#include "VorleQuib.Ui/Layout/Grid.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace VorleQuib {
namespace {

int Clamped(int index, std::size_t count)
{
    return std::clamp(index, 0, std::max(0, int(count) - 1));
}

} // namespace

void GridPanel::SetColumns(std::vector<GridLength> columns)
{
    if (std::exchange(columns_, std::move(columns)) != columns_)
        InvalidateMeasure();
}

void GridPanel::SetRows(std::vector<GridLength> rows)
{
    if (std::exchange(rows_, std::move(rows)) != rows_)
        InvalidateMeasure();
}

void GridPanel::SetColumnSpacing(double spacing)
{
    if (std::exchange(columnSpacing_, spacing) != spacing)
        InvalidateMeasure();
}

void GridPanel::SetRowSpacing(double spacing)
{
    if (std::exchange(rowSpacing_, spacing) != spacing)
        InvalidateMeasure();
}

std::vector<GridPanel::Track> GridPanel::TracksOf(const std::vector<GridLength>& lengths)
{
    std::vector<Track> tracks;
    for (const GridLength& length : lengths)
        tracks.push_back({length});
    if (tracks.empty())
        tracks.push_back({Star});
    return tracks;
}

/// Sizes the tracks of one direction: fixed ones first, then the ones sized by content, then the shares of what
/// is left. With unbounded room the shares are sized by their content too.
void GridPanel::Resolve(std::vector<Track>& tracks, double available, double spacing, bool columns)
{
    const int count = int(tracks.size());
    for (Track& track : tracks)
        track.Size = track.Length.Unit == GridLength::Kind::Pixel ? std::max(0.0, track.Length.Value) : 0;

    const auto first = [&](const Element& child) {
        return Clamped(columns ? child.Column() : child.Row(), tracks.size());
    };
    const auto span = [&](const Element& child, int start) {
        return std::clamp(columns ? child.ColumnSpan() : child.RowSpan(), 1, count - start);
    };
    const auto desired = [&](const Element& child) {
        return columns ? child.DesiredSize().width() : child.DesiredSize().height();
    };
    const bool bounded = std::isfinite(available);
    const auto sizedByContent = [&](const Track& track) {
        return track.Length.Unit == GridLength::Kind::Auto ||
               (!bounded && track.Length.Unit == GridLength::Kind::Star);
    };

    // Content-sized tracks take the largest child that lies in them alone, then the spanning children.
    for (int pass = 0; pass < 2; ++pass) {
        for (Element* child : Children()) {
            if (child->IsCollapsed())
                continue;
            const int start = first(*child);
            const int length = span(*child, start);
            if ((pass == 0) != (length == 1))
                continue;
            bool anyContent = false, anyStar = false;
            double current = spacing * (length - 1);
            for (int index = start; index < start + length; ++index) {
                anyContent |= sizedByContent(tracks[index]);
                anyStar |= bounded && tracks[index].Length.Unit == GridLength::Kind::Star;
                current += tracks[index].Size;
            }
            if (!anyContent || anyStar)
                continue;
            const double missing = desired(*child) - current;
            if (missing <= 0)
                continue;
            for (int index = start + length - 1; index >= start; --index) {
                if (sizedByContent(tracks[index])) {
                    tracks[index].Size += missing;
                    break;
                }
            }
        }
    }

    if (bounded)
        Share(tracks, available, spacing);
}

void GridPanel::Share(std::vector<Track>& tracks, double available, double spacing)
{
    double used = spacing * std::max(0, int(tracks.size()) - 1);
    double weights = 0;
    for (const Track& track : tracks) {
        if (track.Length.Unit == GridLength::Kind::Star)
            weights += std::max(0.0, track.Length.Value);
        else
            used += track.Size;
    }
    const double left = std::max(0.0, available - used);
    for (Track& track : tracks) {
        if (track.Length.Unit == GridLength::Kind::Star)
            track.Size = weights > 0 ? left * std::max(0.0, track.Length.Value) / weights : 0;
    }
}

QSizeF GridPanel::MeasureOverride(QSizeF available)
{
    std::vector<Track> columns = TracksOf(columns_);
    std::vector<Track> rows = TracksOf(rows_);

    // Each child is measured only where its size decides a track, and then once in its cell: measuring every
    // child in every pass made a measure cost three times as much at each level of nested grids.
    const auto spans = [](const std::vector<Track>& tracks, int start, int span, bool bounded, bool content) {
        return std::any_of(tracks.begin() + start, tracks.begin() + start + span, [&](const Track& track) {
            const bool star = track.Length.Unit == GridLength::Kind::Star;
            if (content)
                return track.Length.Unit == GridLength::Kind::Auto || (!bounded && star);
            return bounded && star;
        });
    };
    // Resolve reads a child's width only where it lies in a track sized by content and in no bounded share.
    struct Cell {
        int Column, ColumnSpan, Row, RowSpan;
    };
    const auto cellOf = [&](const Element& child) {
        const int column = Clamped(child.Column(), columns.size());
        const int row = Clamped(child.Row(), rows.size());
        return Cell{column, std::clamp(child.ColumnSpan(), 1, int(columns.size()) - column), row,
                    std::clamp(child.RowSpan(), 1, int(rows.size()) - row)};
    };
    const bool boundedWidth = std::isfinite(available.width());
    const bool boundedHeight = std::isfinite(available.height());

    // First the columns, from the children that size them, measured with unbounded height in the room their
    // columns could give.
    for (Element* child : Children()) {
        const Cell cell = cellOf(*child);
        if (spans(columns, cell.Column, cell.ColumnSpan, boundedWidth, true) &&
            !spans(columns, cell.Column, cell.ColumnSpan, boundedWidth, false))
            child->Measure(QSizeF(available.width(), Infinite));
    }
    Resolve(columns, available.width(), columnSpacing_, true);

    // Then the rows, from children measured in their columns' widths.
    const auto spanSize = [](const std::vector<Track>& tracks, int start, int span, double spacing) {
        double size = spacing * (span - 1);
        for (int index = start; index < start + span; ++index)
            size += tracks[index].Size;
        return size;
    };
    const auto widthOf = [&](const Cell& cell) {
        const bool starColumn =
            std::any_of(columns.begin() + cell.Column, columns.begin() + cell.Column + cell.ColumnSpan,
                        [](const Track& track) { return track.Length.Unit == GridLength::Kind::Star; });
        return boundedWidth || !starColumn ? spanSize(columns, cell.Column, cell.ColumnSpan, columnSpacing_)
                                           : Infinite;
    };
    // With bounded height, a child whose rows are all fixed or shares does not size them: its one measure is
    // in its cell below. A child in rows sized by content keeps the measure that sized them.
    const auto onlyInCell = [&](const Cell& cell) {
        return boundedHeight &&
               std::none_of(rows.begin() + cell.Row, rows.begin() + cell.Row + cell.RowSpan,
                            [](const Track& track) { return track.Length.Unit == GridLength::Kind::Auto; });
    };
    for (Element* child : Children()) {
        const Cell cell = cellOf(*child);
        if (!onlyInCell(cell))
            child->Measure(QSizeF(widthOf(cell), Infinite));
    }
    Resolve(rows, available.height(), rowSpacing_, false);

    // Children in fixed and star rows see the height their rows will give.
    if (boundedHeight) {
        for (Element* child : Children()) {
            const Cell cell = cellOf(*child);
            const bool fixedOrStar =
                std::any_of(rows.begin() + cell.Row, rows.begin() + cell.Row + cell.RowSpan,
                            [](const Track& track) { return track.Length.Unit != GridLength::Kind::Auto; });
            if (fixedOrStar)
                child->Measure(QSizeF(spanSize(columns, cell.Column, cell.ColumnSpan, columnSpacing_),
                                      spanSize(rows, cell.Row, cell.RowSpan, rowSpacing_)));
        }
    }

    columnSizes_.clear();
    rowSizes_.clear();
    for (const Track& track : columns)
        columnSizes_.push_back(track.Size);
    for (const Track& track : rows)
        rowSizes_.push_back(track.Size);

    // A star track asks for no more than its content, so that a grid in unbounded room is as small as it can
    // be.
    const auto total = [&](const std::vector<Track>& tracks, double spacing, bool horizontal) {
        double size = spacing * std::max(0, int(tracks.size()) - 1);
        for (std::size_t index = 0; index < tracks.size(); ++index) {
            if (tracks[index].Length.Unit != GridLength::Kind::Star) {
                size += tracks[index].Size;
                continue;
            }
            double content = 0;
            for (Element* child : Children()) {
                const int start = horizontal ? child->Column() : child->Row();
                const int span = horizontal ? child->ColumnSpan() : child->RowSpan();
                if (Clamped(start, tracks.size()) == int(index) && span == 1)
                    content = std::max(content, horizontal ? child->DesiredSize().width()
                                                           : child->DesiredSize().height());
            }
            size += std::min(content, tracks[index].Size > 0 ? tracks[index].Size : content);
        }
        return size;
    };
    return {total(columns, columnSpacing_, true), total(rows, rowSpacing_, false)};
}

QRectF GridPanel::CellRect(const Element& child) const
{
    const auto place = [](const std::vector<double>& sizes, int start, int span, double spacing) {
        double offset = 0;
        for (int index = 0; index < start; ++index)
            offset += sizes[index] + spacing;
        double size = spacing * (span - 1);
        for (int index = start; index < start + span; ++index)
            size += sizes[index];
        return std::pair{offset, size};
    };
    const int column = Clamped(child.Column(), columnSizes_.size());
    const int columnSpan = std::clamp(child.ColumnSpan(), 1, int(columnSizes_.size()) - column);
    const int row = Clamped(child.Row(), rowSizes_.size());
    const int rowSpan = std::clamp(child.RowSpan(), 1, int(rowSizes_.size()) - row);
    const auto [x, width] = place(columnSizes_, column, columnSpan, columnSpacing_);
    const auto [y, height] = place(rowSizes_, row, rowSpan, rowSpacing_);
    return {x, y, width, height};
}

QSizeF GridPanel::ArrangeOverride(QSizeF size)
{
    std::vector<Track> columns = TracksOf(columns_);
    std::vector<Track> rows = TracksOf(rows_);
    // Content sizes come from the measure pass; the shares are spread over the final size.
    for (std::size_t index = 0; index < columns.size() && index < columnSizes_.size(); ++index)
        columns[index].Size = columnSizes_[index];
    for (std::size_t index = 0; index < rows.size() && index < rowSizes_.size(); ++index)
        rows[index].Size = rowSizes_[index];
    Share(columns, size.width(), columnSpacing_);
    Share(rows, size.height(), rowSpacing_);
    columnSizes_.clear();
    rowSizes_.clear();
    for (const Track& track : columns)
        columnSizes_.push_back(track.Size);
    for (const Track& track : rows)
        rowSizes_.push_back(track.Size);

    for (Element* child : Children())
        child->Arrange(CellRect(*child));
    return size;
}

} // namespace VorleQuib
