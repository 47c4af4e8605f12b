#include "VorleQuib.App/Features/Calendar/CalendarFeature.h"
#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"

#include "VorleQuib.Ui/Fixtures.h"

#include <QLocale>

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

/// The calendar's day read from a clock the test sets; the computer's clock again afterwards.
struct SetDay {
    QDateTime Now;
    SetDay(QDate day) : Now(day, QTime(22, 0))
    {
        CalendarDay::Instance().SetClock([this] { return Now; });
        CalendarDay::Instance().Refresh();
    }
    ~SetDay()
    {
        CalendarDay::Instance().SetClock([] { return QDateTime::currentDateTime(); });
        CalendarDay::Instance().Refresh();
    }
};

bool ShowsDay(Element& root, QDate day)
{
    return ProductivityUI::FindDescendant(root, QLocale().toString(day, QLocale::LongFormat)) != nullptr;
}

} // namespace

TEST(CalendarViews, CatchUpOnADayMissedWhileAsideWhenShownAgain)
{
    SetDay clock(QDate(2027, 1, 31));
    Window shown{800, 400};
    auto& widget = shown.Root.Add<CalendarWidget>();
    widget.Width(250).HAlign(HorizontalAlignment::Left);
    auto& month = shown.Root.Add<CalendarMonthView>();
    month.Width(360).HAlign(HorizontalAlignment::Right);
    shown.Layout();
    widget.OnVisibleChanged(true);
    month.OnVisibleChanged(true);
    EXPECT_TRUE(ShowsDay(widget, QDate(2027, 1, 31)));

    // Put aside over midnight, and the timer has not fired (the computer slept): shown again, they catch up.
    widget.OnVisibleChanged(false);
    month.OnVisibleChanged(false);
    clock.Now = QDateTime(QDate(2027, 2, 1), QTime(7, 30));
    widget.OnVisibleChanged(true);
    month.OnVisibleChanged(true);
    shown.Layout();
    EXPECT_TRUE(ShowsDay(widget, QDate(2027, 2, 1)));
    EXPECT_EQ(month.Shown().month(), 2) << "the month follows today";

    // A month the user paged to stays; paged back to today's, it follows again.
    month.Page(1);
    clock.Now = QDateTime(QDate(2027, 2, 2), QTime(0, 0, 1));
    CalendarDay::Instance().Refresh();
    EXPECT_EQ(month.Shown().month(), 3);
    month.Page(-1);
    clock.Now = QDateTime(QDate(2027, 3, 1), QTime(0, 0, 1));
    CalendarDay::Instance().Refresh();
    EXPECT_EQ(month.Shown().month(), 3);
    EXPECT_TRUE(ShowsDay(widget, QDate(2027, 3, 1)));

    // A view made anew from a day that turned unseen shows today once it is loaded.
    clock.Now = QDateTime(QDate(2027, 4, 2), QTime(9, 0));
    auto& later = shown.Root.Add<CalendarMonthView>();
    later.Width(360).HAlign(HorizontalAlignment::Center);
    shown.Layout();
    EXPECT_EQ(later.Shown(), QDate(2027, 4, 2));
    EXPECT_TRUE(ShowsDay(widget, QDate(2027, 4, 2)));
}
