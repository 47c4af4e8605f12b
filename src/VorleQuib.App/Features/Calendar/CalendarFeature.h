#pragma once

#include "VorleQuib.App/Features/Productivity/LiveGrid.h"
#include "VorleQuib.App/Host/IFeatureModule.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>

namespace VorleQuib {

/// The calendar's widget, workspace and pane, and the day they all follow.
class CalendarFeature : public IFeatureModule {
public:
    void Register(FeatureHost& host) override;
};

/// Today, as the calendar's views show it: Changed when the date turns at midnight, when asked to refresh, and
/// when a view shown again finds that the date turned meanwhile (the midnight timer fires late after sleep).
class CalendarDay : public QObject {
    Q_OBJECT
public:
    static CalendarDay& Instance();

    QDate Today() const { return today_; }
    /// Reads the date again and plans the next turn.
    void Refresh();
    /// Refresh, when the date is no longer the one shown.
    void CatchUp();
    /// The local time the date is read from; the computer's clock unless given another.
    void SetClock(std::function<QDateTime()> now);

signals:
    void Changed();

private:
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTime(); };
    QDate today_ = QDate::currentDate();
    QTimer midnight_;
};

/// A view of the calendar's day: drawn again when the day turns, and when it is shown again after the day
/// turned unseen.
class CalendarView : public LiveGrid {
public:
    CalendarView();

protected:
    /// The day is another now, or the view was loaded.
    virtual void OnDayChanged() = 0;

    void Attach() override;
    void OnScreenChanged() override;
};

/// Today's date large, and the days of its week in the locale's order with today marked.
class CalendarWidget : public CalendarView {
public:
    CalendarWidget();

protected:
    void OnDayChanged() override { Render(); }

private:
    void Render();
};

/// A month in the locale's week order, paged with the arrows; today is marked. The month follows today until
/// the user pages to another, and again once paged back to today's.
class CalendarMonthView : public CalendarView {
public:
    CalendarMonthView();

    QDate Shown() const { return shown_; }
    void Page(int months);

protected:
    void OnDayChanged() override;

private:
    void Render();

    QDate shown_;
    bool followsToday_ = true;
};

} // namespace VorleQuib
