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
    const QString todayName = "Today, " + locale.toString(today, QLocale::LongFormat);
    Testing::OpenPanelUntil(journey, todayName);
    // The week runs from the locale's first day: today's cell sits in its column.
    const int column = (today.dayOfWeek() - int(locale.firstDayOfWeek()) + 7) % 7;
    const QDate first = today.addDays(-column);
    const AccessibleElement start = journey.Get(locale.toString(first, QLocale::LongFormat) == todayName.mid(7)
                                                    ? todayName
                                                    : locale.toString(first, QLocale::LongFormat));
    EXPECT_LE(start.Bounds.left(), journey.Get(todayName).Bounds.left());
    journey.Screenshot("widget");

    journey.Click("Calendar");
    const QString month = locale.toString(today, "MMMM yyyy");
    ASSERT_TRUE(journey.Find(month)) << Testing::LogOf(journey);
    journey.Screenshot("month");
    journey.Click("Next month");
    EXPECT_TRUE(journey.Find(locale.toString(today.addMonths(1), "MMMM yyyy")));
    journey.Screenshot("next-month");
    journey.Click("Previous month");
    journey.Click("Previous month");
    EXPECT_TRUE(journey.Find(locale.toString(today.addMonths(-1), "MMMM yyyy")));
}
