#include "VorleQuib.App/Features/Terminal/Screen/TerminalScreen.h"

#include <QFontMetricsF>
#include <QPainter>

namespace VorleQuib {

void TerminalScreen::Render(QPainter& painter, const QRectF& box)
{
    painter.save();
    // Cells are a fraction of a pixel wide: smoothed edges of neighbouring backgrounds would leave a dark seam
    // between them. Text keeps its own smoothing.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(box, background_);
    painter.setFont(font_);
    const qsizetype top = TopLine();
    QFont styled = font_;
    const QColor selection(cursorColour_.red(), cursorColour_.green(), cursorColour_.blue(), 90);
    std::vector<Cell> cells;
    for (int row = 0; row < rows_; ++row) {
        const qsizetype line = top + row;
        const double y = row * cellHeight_;
        cells.clear();
        for (int column = 0; column < columns_; ++column)
            cells.push_back(CellOf(line, column));

        // Backgrounds first, each run of one colour as one rectangle.
        for (int from = 0; from < columns_;) {
            const auto colourAt = [&](int column) {
                const Cell& cell = cells[std::size_t(column)];
                if (cell.Reverse)
                    return cell.DefaultForeground ? foreground_ : QColor(cell.Foreground);
                return cell.DefaultBackground ? background_ : QColor(cell.Background);
            };
            const QColor colour = colourAt(from);
            const bool selected = IsSelected(line, from);
            int to = from + 1;
            while (to < columns_ && colourAt(to) == colour && IsSelected(line, to) == selected)
                ++to;
            const QRectF rect(from * cellWidth_, y, (to - from) * cellWidth_, cellHeight_);
            if (colour != background_)
                painter.fillRect(rect, colour);
            if (selected)
                painter.fillRect(rect, selection);
            from = to;
        }

        int column = 0;
        while (column < columns_) {
            const Cell& cell = cells[std::size_t(column)];
            const int width = std::max(1, cell.Width);
            QColor fg = cell.DefaultForeground ? foreground_ : QColor(cell.Foreground);
            if (cell.Reverse)
                fg = cell.DefaultBackground ? background_ : QColor(cell.Background);
            const QRectF rect(column * cellWidth_, y, width * cellWidth_, cellHeight_);
            if (!cell.Text.empty() && cell.Text[0] != U' ') {
                if (styled.bold() != cell.Bold || styled.italic() != cell.Italic) {
                    styled.setBold(cell.Bold);
                    styled.setItalic(cell.Italic);
                    painter.setFont(styled);
                }
                painter.setPen(fg);
                painter.drawText(QPointF(rect.left(), y + ascent_), QString::fromStdU32String(cell.Text));
            }
            if (cell.Underline || cell.Strike) {
                painter.setPen(fg);
                const double lineY = cell.Underline ? y + ascent_ + 1.5 : y + cellHeight_ / 2;
                painter.drawLine(QPointF(rect.left(), lineY), QPointF(rect.right(), lineY));
            }
            column += width;
        }
    }
    // The cursor, where the program shows it and the screen is at the bottom.
    const int cursorRow = int(cursor_.y() + scrollOffset_);
    if (cursorVisible_ && cursorRow < rows_ && cursorOn_) {
        const QRectF cell(cursor_.x() * cellWidth_, cursorRow * cellHeight_, cellWidth_, cellHeight_);
        const CursorForm form = programCursor_.value_or(cursorForm_);
        if (!HasKeyboardFocus()) {
            painter.setPen(QPen(cursorColour_, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(cell.adjusted(0.5, 0.5, -0.5, -0.5));
        } else if (form == CursorForm::Bar) {
            painter.fillRect(QRectF(cell.left(), cell.top(), 2, cell.height()), cursorColour_);
        } else if (form == CursorForm::Underline) {
            painter.fillRect(QRectF(cell.left(), cell.bottom() - 2, cell.width(), 2), cursorColour_);
        } else {
            painter.fillRect(cell, cursorColour_);
            const Cell under = CellOf(TopLine() + cursorRow, cursor_.x());
            if (!under.Text.empty()) {
                painter.setFont(font_);
                painter.setPen(background_);
                painter.drawText(QPointF(cell.left(), cell.top() + ascent_),
                                 QString::fromStdU32String(under.Text));
            }
        }
    }
    if (!preedit_.isEmpty() && cursorRow < rows_) {
        const QPointF at(cursor_.x() * cellWidth_, cursorRow * cellHeight_);
        const double width = QFontMetricsF(font_).horizontalAdvance(preedit_);
        painter.fillRect(QRectF(at, QSizeF(width, cellHeight_)), background_);
        painter.setFont(font_);
        painter.setPen(foreground_);
        painter.drawText(at + QPointF(0, ascent_), preedit_);
        painter.drawLine(at + QPointF(0, cellHeight_ - 1), at + QPointF(width, cellHeight_ - 1));
    }
    painter.restore();
}

} // namespace VorleQuib
