/*
 * A field that shows a date or a placeholder and, when tapped, opens a popup calendar below
 * itself. SetDate and a pick in the calendar both store the date and call Show to renew the text,
 * but only a pick raises DateChanged. The calendar is made on the first opening, then hidden and
 * shown again, and takes over the stored date each time it opens.
 */
#include "VorleQuib.Ui/Controls/DatePicker.h"

#include "VorleQuib.Ui/Text/Fonts.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QCalendarWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLocale>
#include <QScreen>

namespace VorleQuib {

DatePickerBase::DatePickerBase()
{
    SetAccessibleRole(AccessibleRole::Button);
    SetBackground(QColor(255, 255, 255, 20));
    SetCornerRadius(6);
    SetPadding(Thickness(10, 5));
    text_ = new TextBlock();
    text_->Size(13).VAlign(VerticalAlignment::Center);
    SetChild(text_);
    Tapped.Add([this](TapArgs& args) {
        args.Handled = true;
        IsOpen() ? Close() : Open();
    });
    // The calendar is a window of its own and would otherwise stay on the screen after the picker
    // has left.
    Unloaded.Add([this] { Close(); });
    Show();
}

DatePickerBase::~DatePickerBase()
{
    // The calendar has no parent widget to delete it, so the picker does; before the first opening
    // this deletes null, which does nothing.
    delete calendar_.data();
}

void DatePickerBase::SetDate(std::optional<QDate> date)
{
    // An invalid date counts as none, so Show can format whatever is stored without checking it.
    date_ = date && date->isValid() ? date : std::nullopt;
    Show();
}

void DatePickerBase::SetPlaceholder(const QString& text)
{
    placeholder_ = text;
    Show();
}

void DatePickerBase::Show()
{
    if (date_)
        text_->SetText(QLocale().toString(*date_, QLocale::LongFormat));
    else
        text_->SetText(placeholder_);
    text_->SetForeground(date_ ? QColor(254, 254, 254) : QColor(254, 254, 254, 140));
}

QCalendarWidget* DatePickerBase::Calendar() const
{
    return qobject_cast<QCalendarWidget*>(calendar_.data());
}

bool DatePickerBase::IsOpen() const
{
    return calendar_ && calendar_->isVisible();
}

void DatePickerBase::Open()
{
    // Without a scene and a view there is no place on the screen to open at; with several views,
    // the first one is used.
    const QList<QGraphicsView*> views = scene() ? scene()->views() : QList<QGraphicsView*>();
    if (views.isEmpty())
        return;
    QGraphicsView* view = views.front();
    if (!calendar_) {
        auto* calendar = new QCalendarWidget(nullptr);
        calendar->setWindowFlags(Qt::Popup);
        // The program's face, as its menus and tool tips have; the system's default may be a serif one.
        calendar->setFont(Fonts::Make(Fonts::TextFamily, 12));
        calendar->setGridVisible(false);
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        calendar->setStyleSheet(
            "QCalendarWidget QWidget { background: #2a2a2e; color: #fefefe; alternate-background-color: "
            "#2a2a2e; }"
            "QCalendarWidget QAbstractItemView { selection-background-color: #0a84ff; selection-color: white; }"
            "QCalendarWidget QToolButton { background: transparent; color: #fefefe; padding: 4px; }"
            "QCalendarWidget QAbstractItemView:disabled { color: #6e6e73; }");
        // A click picks a day, and so do Return and Enter on the day the arrow keys moved to.
        const auto pick = [this](QDate picked) {
            // The date, the text and the popup are all brought up to date before the handlers run,
            // so a handler finds the pick complete.
            date_ = picked;
            Show();
            Close();
            DateChanged.Raise(picked);
        };
        // With the picker as their context, both connections end when it is destroyed.
        QObject::connect(calendar, &QCalendarWidget::clicked, this, pick);
        QObject::connect(calendar, &QCalendarWidget::activated, this, pick);
        calendar_ = calendar;
    }
    // Without a date the calendar starts on today, which is only a suggestion: the picker stays
    // empty until a day is picked.
    Calendar()->setSelectedDate(date_.value_or(QDate::currentDate()));
    // Goes from the element through the scene and the view to screen coordinates, in which a popup
    // is placed, and leaves a gap of 4 below the lower edge.
    const QPoint below =
        view->viewport()->mapToGlobal(view->mapFromScene(mapToScene(QPointF(0, ActualHeight())))) +
        QPoint(0, 4);
    calendar_->adjustSize();
    calendar_->move(below);
    calendar_->show();
    // The days take the keyboard at once, so that the arrow keys and Return pick a day without a click first.
    calendar_->activateWindow();
    Calendar()->setFocus(Qt::PopupFocusReason);
}

void DatePickerBase::Close()
{
    if (calendar_)
        calendar_->hide();
}

QString DatePickerBase::AccessibleValue() const
{
    // The ISO form, such as 2024-03-05, is the same in each locale, unlike the text shown.
    return date_ ? date_->toString(Qt::ISODate) : QString();
}

} // namespace VorleQuib
