#pragma once

#include "VorleQuib.Ui/Core/Fluent.h"
#include "VorleQuib.Ui/Layout/Border.h"

#include <QDate>
#include <QPointer>

#include <optional>

class QCalendarWidget;
class QWidget;

namespace VorleQuib {

class TextBlock;

/// A button showing a date in the user's long form, or a placeholder without one, that opens the system's month
/// calendar below it in the program's dark look. UI thread only.
class DatePickerBase : public BorderBase {
public:
    DatePickerBase();
    ~DatePickerBase() override;

    void SetDate(std::optional<QDate> date);
    std::optional<QDate> Date() const { return date_; }
    void SetPlaceholder(const QString& text);

    void Open();
    void Close();
    bool IsOpen() const;
    /// The calendar while it is open.
    QCalendarWidget* Calendar() const;

    QString AccessibleValue() const override;

    /// Raised when the user picks a date, not when SetDate sets one.
    Event<QDate> DateChanged;

private:
    void Show();

    TextBlock* text_;
    std::optional<QDate> date_;
    QString placeholder_;
    QPointer<QWidget> calendar_;
};

class DatePicker : public BorderOf<DatePicker, DatePickerBase> {
public:
    DatePicker& OnDateChanged(std::function<void(QDate)> handler)
    {
        DateChanged.Add(std::move(handler));
        return *this;
    }
};

} // namespace VorleQuib
