#pragma once

#include "VorleQuib.App/Host/IFeatureModule.h"
#include "VorleQuib.Ui/Layout/Grid.h"

#include <QDate>
#include <QObject>
#include <QTimer>

namespace VorleQuib {

/// The calendar's widget, workspace and pane, and the day they all follow.
class CalendarFeature : public IFeatureModule {
public:
    void Register(FeatureHost& host) override;
};

/// Today, as the calendar's views show it: Changed when the date turns at midnight or when asked to refresh.
class CalendarDay : public QObject {
    Q_OBJECT
public:
    static CalendarDay& Instance();

    QDate Today() const { return today_; }
    /// Reads the date again and plans the next turn.
    void Refresh();

signals:
    void Changed();

private:
    QDate today_ = QDate::currentDate();
    QTimer midnight_;
};

/// Today's date large, and the days of its week in the locale's order with today marked.
class CalendarWidget : public Grid {
public:
    CalendarWidget();

private:
    void Render();
};

/// A month in the locale's week order, paged with the arrows; today is marked.
class CalendarMonthView : public Grid {
public:
    CalendarMonthView();

    QDate Shown() const { return shown_; }
    void Page(int months);

private:
    void Render();

    QDate shown_;
};

} // namespace VorleQuib
