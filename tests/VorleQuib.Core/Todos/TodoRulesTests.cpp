/*
 * Checks the to-do rules that need no database: reading and clamping the widget settings, finding
 * where a dragged row lands, and laying out and colouring the month of completions. Apart from the
 * settings, which are loaded from a file in a temporary folder, each rule is a calculation on
 * values given in the test. Most tests run a table of cases chosen at the edges, where rounding or
 * a limit decides.
 */
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Todos/TodoActivity.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(TodoListWidgetSettings, ReadsDefaultsClampsAndUnknownNames)
{
    const TempFolder folder;
    folder.Write("settings.json",
                 R"({"todoListWidgetSettings": {"size": {"width": {"value": 2}, "height": {"value": 0}},
        "autoArchiveCompletedAfterDays": -3, "activityBlockSize": "LARGE", "activityCompletionColor": "huge",
        "showActivity": true}})");
    const auto store = SettingsStore::Load(folder.Path("settings.json"));
    const auto settings = store->Get<TodoListWidgetSettings>(TodoListWidgetSettings::Key);
    // Loading already clamps: width 2 rises to 3, height 0 to 1 and the negative days to 0. Names
    // match in any case, and an unknown colour becomes `Green`.
    EXPECT_EQ(settings.Size.Width.Value, 3);
    EXPECT_EQ(settings.Size.Height.Value, 1);
    EXPECT_EQ(settings.AutoArchiveCompletedAfterDays, 0);
    EXPECT_EQ(settings.ActivityBlockSize, TodoActivityBlockSize::Large);
    EXPECT_EQ(settings.ActivityCompletionColor, TodoActivityCompletionColor::Green);
    EXPECT_EQ(settings.LayoutWidth(), 8);
    EXPECT_EQ(TodoListWidgetSettings{}.LayoutWidth(), 5);

    TodoListWidgetSettings wide;
    // A value set in code stays as it is until `Clamped` returns a corrected copy.
    wide.Size.Width.Value = 17;
    EXPECT_EQ(wide.Clamped().Size.Width.Value, 16);
}

TEST(TodoDragState, FindsTheLandingRowAndShiftsTheOthers)
{
    // With rows 20 high, the offset is rounded to whole rows and the result kept inside the list:
    // 29 is 1.45 rows and gives 1, 30 is 1.5 and gives 2, and row 3 moved by -41 lands on 1.
    const struct {
        int index;
        double offset;
        int count;
        int target;
    } cases[] = {{0, 29, 5, 1}, {0, 30, 5, 2}, {0, -100, 5, 0}, {0, 200, 3, 2}, {3, -41, 5, 1}};
    for (const auto& [index, offset, count, target] : cases)
        EXPECT_EQ(TodoDragState({true, index, offset}).Target(count, 20), target) << index << " " << offset;
    EXPECT_FALSE(TodoDragState({false, 0, 40}).Target(5, 20));
    EXPECT_FALSE(TodoDragState({true, 0, 40}).Target(0, 20));

    const TodoDragState down{true, 0, 40};
    // The dragged row follows the pointer by 40, the two rows it passes move up by one height to
    // fill its place, and the row beyond the target stays.
    const std::vector<double> shifts{40, -20, -20, 0};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(down.Displacement(row, 4, 20), shifts[std::size_t(row)]) << row;
    const TodoDragState up{true, 3, -40};
    EXPECT_EQ(up.Displacement(1, 4, 20), 20);
    EXPECT_EQ(up.Displacement(0, 4, 20), 0);
}

TEST(TodoActivity, LaysOutTheMonthFromMonday)
{
    // Rows are the empty lead cells plus the days, in sevens, rounded up. March 2026 starts on a
    // Sunday: 6 + 31 = 37 cells need 6 rows. February 2027 starts on a Monday and fills exactly 4.
    const struct {
        QDate today;
        int lead, rows;
    } cases[] = {{QDate(2026, 6, 15), 0, 5}, {QDate(2026, 3, 31), 6, 6}, {QDate(2027, 2, 10), 0, 4}};
    for (const auto& [today, lead, rows] : cases) {
        const auto cells = TodoActivityCalendar::VisibleDates(today);
        EXPECT_EQ(std::count(cells.begin(), cells.end(), std::nullopt), lead) << today.toString();
        EXPECT_EQ(cells[std::size_t(lead)], QDate(today.year(), today.month(), 1));
        EXPECT_EQ(TodoActivityCalendar::WeekRows(today), rows);
    }
    EXPECT_EQ(TodoActivityLayout::Height(4, TodoActivityBlockSize::Medium), 126);
}

TEST(TodoActivity, ShrinksItsCellsOnlyWhereTheMonthWouldNotFit)
{
    using enum TodoActivityBlockSize;
    const struct {
        int rows;
        TodoActivityBlockSize size;
        double room, cell;
    } cases[] = {
        {4, Medium, 126, 19}, // fits exactly
        {5, Medium, 0, 19},   // no limit
        {5, Medium, 136, 16}, // (136 - 32 - 24) / 5
        {6, Small, 136, 14},  // 14 x 6 + 32 + 20 = 136
        {6, Large, 136, 12},  // (136 - 32 - 30) / 6 = 12.3
        {6, Large, 40, 6},    // never below 6
    };
    for (const auto& [rows, size, room, cell] : cases) {
        const double fitted = TodoActivityLayout::FittedCell(rows, size, room);
        EXPECT_EQ(fitted, cell) << rows << " rows in " << room;
        // Without a limit there is nothing to fit, and at the smallest cell the month may
        // overflow: 6 x 6 + 32 + 30 = 98 in a room of 40.
        if (room > 0 && fitted > 6) {
            EXPECT_LE(TodoActivityLayout::Height(rows, size, fitted), room);
        }
    }
}

TEST(TodoActivity, TintsCellsByTheNumberOfCompletions)
{
    using enum TodoActivityCompletionColor;
    // The brightest channel depends on the count and not on the colour: 4f for 1, 69 for 2 and 3,
    // 8c for 5, ad for 7 and 9.
    const struct {
        TodoActivityCompletionColor color;
        int count;
        const char* hex;
    } cases[] = {{Green, 1, "#294f31"},  {Green, 3, "#33693f"},  {Blue, 5, "#48678c"}, {Purple, 3, "#513369"},
                 {Purple, 7, "#8d63ad"}, {Orange, 2, "#694d33"}, {Pink, 9, "#ad6382"}};
    for (const auto& [color, count, hex] : cases)
        EXPECT_EQ(TodoActivityColors::ToColor(*TodoActivityColors::CellColor(color, count)).name(), hex);
    EXPECT_FALSE(TodoActivityColors::CellColor(Green, 0));
    // 0.92 x 255 gives eb for the strongest channel, and 0.92 x (1 - 0.66) x 255 gives 50 for the
    // weakest.
    EXPECT_EQ(
        TodoActivityColors::ToColor(TodoActivityColors::HsbToRgb(TodoActivityColors::Hue(Pink), 0.66, 0.92))
            .name(),
        "#eb5091");
}
