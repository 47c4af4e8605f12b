/*
 * Draws a titled grid of squares, seven to a row, for the dates the calendar gives for today, and
 * rebuilds it whole each time. Here Render is reached from the database opening, from attaching,
 * from the store's Changed signal while attached, and from a 60-second timer while on screen.
 * Attach and Detach pair the store connection, and OnScreenChanged starts and stops the timer,
 * which Detach stops as well.
 */
#include "VorleQuib.App/Features/Todos/TodoActivityPanel.h"

#include "VorleQuib.App/Features/Productivity/ProductivityServices.h"
#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Todos/TodoActivity.h"
#include "VorleQuib.Core/Todos/TodoStore.h"
#include "VorleQuib.Ui/Layout/Border.h"

namespace VorleQuib {

TodoActivityPanel::TodoActivityPanel(const TodoListWidgetSettings& settings, double room)
    : todos_(ProductivityServices::Todos()), settings_(settings), room_(room)
{
    Width(PanelWidth).HAlign(HorizontalAlignment::Left).HitTestVisible(false);
    Add<Border>().Width(1).Background(Visuals::White(0.14)).HAlign(HorizontalAlignment::Left);
    TextBlock* title =
        ProductivityUI::Text(Strings::Get("TodosActivity"), 15, QFont::DemiBold, Visuals::White(1));
    title->Height(22).Align(HorizontalAlignment::Left, VerticalAlignment::Top).Margin({12, 0, 0, 0});
    Insert(*title);
    cells_ = &Add<Canvas>().Align(HorizontalAlignment::Left, VerticalAlignment::Top).Margin({12, 32, 0, 0});
    // Drawn once the database has been opened on the pool.
    ProductivityServices::WhenDatabaseOpen(*this, [this] { Render(); });
}

void TodoActivityPanel::Render()
{
    // A call from Attach or the timer may come too early; the callback registered in the
    // constructor then does the first drawing.
    if (!ProductivityServices::DatabaseOpen())
        return;
    const TodoActivityBlockSize size = settings_.ActivityBlockSize;
    const double gap = TodoActivityLayout::Gap(size);
    ProductivityUI::Try("drawing the completion activity", [&] {
        const QDate today = todos_.Today();
        const auto dates = TodoActivityCalendar::VisibleDates(today);
        const std::map<QDate, int> counts = todos_.ActivityCounts();
        const int rows = TodoActivityCalendar::WeekRows(today);
        const double cell = TodoActivityLayout::FittedCell(rows, size, room_);
        SetHeight(TodoActivityLayout::Height(rows, size, cell));
        cells_->Clear();
        for (std::size_t i = 0; i < dates.size(); ++i) {
            if (!dates[i])
                continue;
            const auto found = counts.find(*dates[i]);
            const auto color = TodoActivityColors::CellColor(settings_.ActivityCompletionColor,
                                                             found == counts.end() ? 0 : found->second);
            // Empty dates are skipped above but still count in i, so they keep their place. With a
            // cell of 28 and a gap of 4, i = 9 is column 2, row 1, drawn at (64, 32).
            cells_->Add<Border>()
                .Size(cell, cell)
                .CornerRadius(5)
                .Background(color ? Brush(TodoActivityColors::ToColor(*color)) : Visuals::White(0.10))
                .At(double(i % 7) * (cell + gap), double(i / 7) * (cell + gap));
        }
    });
}

void TodoActivityPanel::Attach()
{
    changed_ = QObject::connect(&todos_, &TodoStore::Changed, this, [this] { Render(); });
    // Catches up with changes made while no connection was held.
    Render();
}

void TodoActivityPanel::Detach()
{
    QObject::disconnect(changed_);
    refresh_.Stop();
}

void TodoActivityPanel::OnScreenChanged()
{
    if (!IsOnScreen()) {
        refresh_.Stop();
        return;
    }
    // No ticks came while off screen, so the day may have changed since the last drawing.
    Render();
    refresh_.Repeat(60s, [this] { Render(); });
}

} // namespace VorleQuib
