#pragma once

#include "VorleQuib.Core/Settings/QuibWidgetId.h"

#include <QString>

#include <vector>

namespace VorleQuib {

/// A widget with its width in cells.
struct QuibWidget {
    QuibWidgetId Id;
    int Width = 0;

    /// The width of a widget whose feature says nothing else, in cells of 50 DIP.
    static int DefaultWidth(QuibWidgetId id);
    /// The row of a new installation, with the default widths.
    static const std::vector<QuibWidget>& DefaultRow();

    bool operator==(const QuibWidget&) const = default;
};

/// The names and glyphs of the widgets.
namespace QuibWidgetInfo {

inline constexpr double CellWidth = 50;

/// The catalogue text of "QuibWidget" and the widget's name.
QString Name(QuibWidgetId id);
/// The catalogue text of "QuibWidget", the widget's name and "Info".
QString Description(QuibWidgetId id);
/// The glyph as a one-character text.
QString Glyph(QuibWidgetId id);
char16_t GlyphCode(QuibWidgetId id);
/// A width in DIP as whole cells, halves to even; NaN gives 0 and widths out of range saturate.
int Cells(double width);

} // namespace QuibWidgetInfo
} // namespace VorleQuib
