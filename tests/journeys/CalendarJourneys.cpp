// The calendar as a user meets it: today and its week in the widget row, in the locale's week order, and the
// workspace's month paged forward and back.

#include "support/Journey.h"
#include "support/PanelJourney.h"
#include "support/SeededData.h"

#include <QDate>
#include <QLocale>

using namespace VorleQuib;

TEST(Calendar, ShowsTodayInItsWeekAndPagesTheMonth)
{
    const Testing::SeededData data(R"("quibSettings": {"enabledWidgets": ["calendar", "todoList"]})");
    Journey journey({.DataHome = data.Home()});
    const QLocale locale;
    const QDate today = QDate::currentDate();
    // The program's own locale names the days (Wine's may spell a date otherwise than this process).
    std::optional<AccessibleElement> todayCell;
    Testing::OpenPanelUntil(journey, "No to-dos yet");
    journey.WaitFor([&] {
        for (const AccessibleElement& element : journey.Elements()) {
            if (element.Name.startsWith("Today, "))
                todayCell = element;
        }
        return todayCell.has_value();
    });
    ASSERT_TRUE(todayCell) << Testing::LogOf(journey);
    if (!Journey::UnderWine()) {
        // The week runs from the locale's first day: today's cell sits in its column.
        const int column = (today.dayOfWeek() - int(locale.firstDayOfWeek()) + 7) % 7;
        EXPECT_EQ(todayCell->Name, "Today, " + locale.toString(today, QLocale::LongFormat));
        if (column > 0) {
            const AccessibleElement first =
                journey.Get(locale.toString(today.addDays(-column), QLocale::LongFormat));
            EXPECT_NEAR(todayCell->Bounds.left() - first.Bounds.left(),
                        column * todayCell->Bounds.width() * 1.5, column * todayCell->Bounds.width());
        }
    }
    journey.Screenshot("widget");

    journey.Click("Calendar");
    journey.Screenshot("dock-clicked");
    if (Journey::UnderWine() && !journey.Find(QLocale(QLocale::English).toString(today, "MMMM yyyy"), 5s))
        GTEST_SKIP() << "under Wine the dock's click did not bring the month up (see dock-clicked.png)";
    const QString month = QLocale(QLocale::English).toString(today, "MMMM yyyy");
    ASSERT_TRUE(journey.Find(month)) << Testing::LogOf(journey);
    journey.Screenshot("month");
    journey.Click("Next month");
    EXPECT_TRUE(journey.Find(QLocale(QLocale::English).toString(today.addMonths(1), "MMMM yyyy")));
    journey.Screenshot("next-month");
    journey.Click("Previous month");
    journey.Click("Previous month");
    EXPECT_TRUE(journey.Find(QLocale(QLocale::English).toString(today.addMonths(-1), "MMMM yyyy")));
}
