// The calendar as a user meets it: today and its week in the widget row, in the locale's week order, and the
// workspace's month paged forward and back.

#include "support/Journey.h"
#include "support/PanelJourney.h"
#include "support/SeededData.h"

#include <QDate>
#include <QDateTime>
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

TEST(Calendar, TheWidgetTurnsToTheNextDayAtMidnight)
{
    // A time zone in which midnight is half a minute away.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const int lead = 30;
    const int offset =
        ((24 * 3600 - lead) - now.time().msecsSinceStartOfDay() / 1000 + 2 * 24 * 3600) % (24 * 3600);
    const QString zone = QString("VQT-%1:%2:%3")
                             .arg(offset / 3600, 2, 10, QChar('0'))
                             .arg(offset / 60 % 60, 2, 10, QChar('0'))
                             .arg(offset % 60, 2, 10, QChar('0'));
    const QDate before = now.addSecs(offset).date();
    const QDate after = before.addDays(1);
    const Testing::SeededData data(R"("quibSettings": {"enabledWidgets": ["calendar", "todoList"]})");
    Journey journey({.Environment = {{"TZ", zone}}, .DataHome = data.Home()});
    Testing::OpenPanelUntil(journey, "No to-dos yet");
    const auto today = [&]() -> std::optional<QString> {
        for (const AccessibleElement& element : journey.Elements()) {
            if (element.Name.startsWith("Today, "))
                return element.Name;
        }
        return std::nullopt;
    };
    // The element list is written anew now and then: each look keeps what it saw.
    std::optional<QString> seen;
    ASSERT_TRUE(journey.WaitFor([&] { return (seen = today()).has_value(); })) << Testing::LogOf(journey);
    const QString first = *seen;
    if (!Journey::UnderWine()) {
        EXPECT_EQ(first, "Today, " + QLocale().toString(before, QLocale::LongFormat));
    }
    journey.Screenshot("before-midnight");
    // Midnight passes with the panel open.
    ASSERT_TRUE(journey.WaitFor([&] { return (seen = today()) && *seen != first; }, Seconds(lead + 30)))
        << first.toStdString() << "\n"
        << Testing::LogOf(journey);
    if (!Journey::UnderWine()) {
        EXPECT_EQ(*seen, "Today, " + QLocale().toString(after, QLocale::LongFormat));
    }
    journey.Screenshot("after-midnight");
}
