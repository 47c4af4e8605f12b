/*
 * Holds the rules for filling, editing and searching the widget row, and the sizes of its editor.
 * AvailableWidth is the common measure behind Fits, FittingCount and Room, while HasRoom asks Fits
 * about a row with one more widget. Edits return new rows and meet in Insert, which removes the
 * widget before placing it, so it appears once in the result. The functions share no changing
 * state.
 */
#include "VorleQuib.Core/Quib/QuibEditing.h"

#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/Overlay/VorleLayout.h"
#include "VorleQuib.Core/Quib/QuibWidgetInfo.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace VorleQuib {

namespace {

/// Room kept on each side of the row besides the open panel's own padding.
constexpr double SideRoom = 24;

double Sum(std::span<const double> widths)
{
    return std::accumulate(widths.begin(), widths.end(), 0.0);
}

} // namespace

bool QuibEditing::IsOffered(QuibWidgetId id)
{
    return id != QuibWidgetId::QuickApps && id != QuibWidgetId::Activity;
}

const QuibRowIds& QuibEditing::Offered()
{
    // Built on the first call and kept for the rest of the program, so callers may hold the
    // reference.
    static const QuibRowIds offered = [] {
        QuibRowIds ids;
        for (const QuibWidgetId id : EnumValues<QuibWidgetId>())
            if (IsOffered(id))
                ids.push_back(id);
        return ids;
    }();
    return offered;
}

double QuibEditing::AvailableWidth(double screenWidth, const GeneralSettings& general)
{
    // Padding and side room count once per side: with a padding of 20, a 1000 wide display leaves
    // 912. A very narrow display can give a negative width.
    return screenWidth - 2 * (VorleLayout::OpenPadding(general).Width + SideRoom);
}

bool QuibEditing::Fits(std::span<const double> widths, double screenWidth, const GeneralSettings& general)
{
    return screenWidth <= 0 || widths.size() <= 1 || Sum(widths) <= AvailableWidth(screenWidth, general);
}

int QuibEditing::FittingCount(std::span<const double> widths, double screenWidth,
                              const GeneralSettings& general)
{
    if (screenWidth <= 0 || widths.size() <= 1)
        return int(widths.size());
    const double available = AvailableWidth(screenWidth, general);
    double sum = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        sum += widths[i];
        // Widths 100, 200 and 300 in 450 sum to 100, 300 and 600, so the third breaks the limit
        // and the count is 2. The lower bound of 1 keeps a first widget that is too wide by
        // itself.
        if (sum > available)
            return std::max(int(i), 1);
    }
    return int(widths.size());
}

bool QuibEditing::HasRoom(std::span<const double> widths, double more, double screenWidth,
                          const GeneralSettings& general)
{
    // Works on a copy, so the caller's widths stay as they are. An empty row has room for any
    // widget, because Fits accepts a single one.
    std::vector<double> with(widths.begin(), widths.end());
    with.push_back(more);
    return Fits(with, screenWidth, general);
}

std::pair<int, int> QuibEditing::Room(std::span<const double> widths, double screenWidth,
                                      const GeneralSettings& general)
{
    const int used = QuibWidgetInfo::Cells(Sum(widths));
    // The tiny addition keeps a quotient such as 11.9999999999 from being floored to 11 when 12
    // cells fit. A negative width gives 0 cells.
    const int available = std::max(
        0, Saturate(std::floor(AvailableWidth(screenWidth, general) / QuibWidgetInfo::CellWidth + 1e-9)));
    return {used, available};
}

QuibWidgetCategory QuibEditing::Category(QuibWidgetId id)
{
    switch (id) {
    case QuibWidgetId::Media:
    case QuibWidgetId::Mirror:
    case QuibWidgetId::Volume: return QuibWidgetCategory::Media;
    case QuibWidgetId::Pulse:
    case QuibWidgetId::Network:
    case QuibWidgetId::Power: return QuibWidgetCategory::System;
    case QuibWidgetId::Clipboard:
    case QuibWidgetId::Tray:
    case QuibWidgetId::Screenshot: return QuibWidgetCategory::Files;
    case QuibWidgetId::AiUsage: return QuibWidgetCategory::Ai;
    // Every widget not named above lands here, including one newly added to the enumeration.
    default: return QuibWidgetCategory::Productivity;
    }
}

QString QuibEditing::Fold(const QString& text)
{
    // Decomposition splits an accented letter into its base and a mark, which the loop can then
    // drop. Without it the accent would stay part of the letter.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c.unicode() < 0x80)
            folded.append(c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c);
        else
            folded.append(c.toLower());
    }
    return folded;
}

bool QuibEditing::Matches(const QString& text, const QString& query)
{
    const QString folded = Fold(text);
    const QStringList terms = Fold(query).split(u' ', Qt::SkipEmptyParts);
    // Terms may occur in any order and inside words. A query that is empty or only blanks has no
    // terms and so matches every text.
    return std::ranges::all_of(terms, [&](const QString& term) { return folded.contains(term); });
}

std::vector<std::vector<int>> QuibEditing::Lines(std::span<const double> widths, double lineWidth, double gap)
{
    std::vector<std::vector<int>> lines;
    std::vector<int> line;
    double sum = 0;
    for (int i = 0; i < int(widths.size()); ++i) {
        // The gap is charged only between items. Widths of 100, 100 and 100 with a gap of 10 and a
        // line of 220 reach 210 after two, and the third would need 320, so the lines are 0, 1 and
        // then 2.
        double cost = line.empty() ? widths[i] : widths[i] + gap;
        if (!line.empty() && sum + cost > lineWidth) {
            lines.push_back(std::move(line));
            // A moved-from vector has no promised contents, so it is cleared before reuse. The
            // item opening the new line then pays no gap, and one wider than the line stands
            // alone.
            line.clear();
            sum = 0;
            cost = widths[i];
        }
        line.push_back(i);
        sum += cost;
    }
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}

QuibRowIds QuibEditing::Insert(const QuibRowIds& row, QuibWidgetId id, int index)
{
    // Removing first means the index counts positions without the widget: moving a to 1 in a, b, c
    // gives b, a, c.
    QuibRowIds result = Remove(row, id);
    index = std::clamp(index, 0, int(result.size()));
    result.insert(result.begin() + index, id);
    return result;
}

QuibRowIds QuibEditing::Remove(const QuibRowIds& row, QuibWidgetId id)
{
    QuibRowIds result;
    std::ranges::copy_if(row, std::back_inserter(result), [id](QuibWidgetId other) { return other != id; });
    return result;
}

QuibRowIds QuibEditing::MoveBy(const QuibRowIds& row, QuibWidgetId id, int offset)
{
    const int index = IndexOf(row, id);
    if (index < 0)
        return row;
    // The old index plus the offset suits the shortened row: b moved by 1 in a, b, c goes to 2 in
    // a, c and ends last. Offsets past either end stop there.
    return Insert(row, id, index + offset);
}

int QuibEditing::IndexOf(const QuibRowIds& row, QuibWidgetId id)
{
    const auto found = std::ranges::find(row, id);
    return found == row.end() ? -1 : int(found - row.begin());
}

int QuibEditing::DropIndex(double x, std::span<const double> widths)
{
    double before = 0;
    for (int i = 0; i < int(widths.size()); ++i) {
        // With widths 100 and 200 the middles lie at 50 and 200, so 40 gives 0, 60 gives 1 and 250
        // gives 2. Gaps between items are not counted.
        if (x < before + widths[i] * 0.5)
            return i;
        before += widths[i];
    }
    return int(widths.size());
}

Size2 QuibEditorLayout::Content(double rowWidth, double rowHeight, bool noteShown)
{
    // The fixed parts add 78 to the row's height, and a note 36 more: a row of 100 needs 178 or
    // 214.
    return {std::max(rowWidth, 560.0), rowHeight + 32 + 12 + 28 + 6 + (noteShown ? 36 : 0)};
}

double QuibEditorLayout::SheetWidth(double screenWidth)
{
    // The lower bound is applied last and wins: a 1920 wide screen gives 1180, 1000 gives 920, and
    // 300 still gives 320.
    return std::max(std::min(screenWidth - 80, 1180.0), 320.0);
}

double QuibEditorLayout::SheetHeight(double screenHeight, double takenAbove)
{
    return std::clamp(screenHeight - takenAbove - 96, 240.0, 540.0);
}

double QuibEditorLayout::CardWidth(double widgetWidth, int styleCount)
{
    const double own = std::max(widgetWidth * 0.6 + 20, 150.0);
    // A style choice needs at least two styles. A 300 wide widget needs 200 by itself, but three
    // styles need 222, so the card takes 222.
    const double styles = styleCount >= 2 ? styleCount * 66.0 + 24 : 0;
    return std::max(own, styles);
}

double QuibEditorLayout::CardHeight(double rowHeight)
{
    // Uses the same 0.6 scale as CardWidth; change both together or the scaled widget no longer
    // matches its card.
    return rowHeight * 0.6 + 58 + 8 + 24 + 10;
}

} // namespace VorleQuib
