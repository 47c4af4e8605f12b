#include "VorleQuib.Ui/Layout/WrapGrid.h"

#include <cmath>

namespace VorleQuib {
namespace {

void Change(double& field, double value, Element& element)
{
    if (field == value || (std::isnan(field) && std::isnan(value)))
        return;
    field = value;
    element.InvalidateMeasure();
}

} // namespace

void WrapGridBase::SetOrientation(Orientation orientation)
{
    if (std::exchange(orientation_, orientation) != orientation)
        InvalidateMeasure();
}

void WrapGridBase::SetItemWidth(double width)
{
    Change(itemWidth_, width, *this);
}

void WrapGridBase::SetItemHeight(double height)
{
    Change(itemHeight_, height, *this);
}

void WrapGridBase::SetColumnSpacing(double spacing)
{
    Change(columnSpacing_, spacing, *this);
}

void WrapGridBase::SetRowSpacing(double spacing)
{
    Change(rowSpacing_, spacing, *this);
}

void WrapGridBase::SetMaximumRowsOrColumns(int count)
{
    if (std::exchange(maximum_, count) != count)
        InvalidateMeasure();
}

int WrapGridBase::Fit(double room, double cell, double spacing) const
{
    int count = std::isinf(room) || cell + spacing <= 0 ? int(Children().size())
                                                        : int(std::floor((room + spacing) / (cell + spacing)));
    if (maximum_ > 0)
        count = std::min(count, maximum_);
    return std::max(1, count);
}

QSizeF WrapGridBase::MeasureOverride(QSizeF available)
{
    // A child is measured at the cell size when that is known, and freely when it is the one that sets it.
    const QSizeF given(std::isnan(itemWidth_) ? Infinite : itemWidth_,
                       std::isnan(itemHeight_) ? Infinite : itemHeight_);
    std::optional<QSizeF> first;
    int shown = 0;
    for (Element* child : Children()) {
        child->Measure(given);
        if (child->IsCollapsed())
            continue;
        if (!first)
            first = child->DesiredSize();
        ++shown;
    }
    cell_ = QSizeF(std::isnan(itemWidth_) ? (first ? first->width() : 0) : itemWidth_,
                   std::isnan(itemHeight_) ? (first ? first->height() : 0) : itemHeight_);
    if (given != cell_) {
        for (Element* child : Children())
            child->Measure(cell_);
    }

    const bool rows = orientation_ == Orientation::Horizontal;
    perLine_ = rows ? Fit(available.width(), cell_.width(), columnSpacing_)
                    : Fit(available.height(), cell_.height(), rowSpacing_);
    if (shown == 0)
        return {};
    const int along = std::min(shown, perLine_);
    const int lines = (shown + perLine_ - 1) / perLine_;
    const int columns = rows ? along : lines;
    const int rowCount = rows ? lines : along;
    return {columns * cell_.width() + (columns - 1) * columnSpacing_,
            rowCount * cell_.height() + (rowCount - 1) * rowSpacing_};
}

QSizeF WrapGridBase::ArrangeOverride(QSizeF size)
{
    const bool rows = orientation_ == Orientation::Horizontal;
    int index = 0;
    for (Element* child : Children()) {
        if (child->IsCollapsed()) {
            child->Arrange({});
            continue;
        }
        const int line = index / perLine_;
        const int place = index % perLine_;
        const int column = rows ? place : line;
        const int row = rows ? line : place;
        child->Arrange(QRectF(column * (cell_.width() + columnSpacing_), row * (cell_.height() + rowSpacing_),
                              cell_.width(), cell_.height()));
        ++index;
    }
    return size;
}

} // namespace VorleQuib
