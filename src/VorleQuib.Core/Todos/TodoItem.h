#pragma once

#include "VorleQuib.Core/Basics/Guid.h"
#include "VorleQuib.Core/Basics/Time.h"

#include <QDate>
#include <QString>

#include <optional>

namespace VorleQuib {

/// One to-do. Queries hand out new copies; an operation of the store changes the copy it is given before it
/// writes it.
struct TodoItem {
    static constexpr int MaxTitle = 150;
    static constexpr int MaxNotes = 500;
    static constexpr int MinFocusMinutes = 1;
    static constexpr int MaxFocusMinutes = 180;

    Guid Id = NewGuid();
    QString Title;
    std::optional<QString> Notes;
    bool IsCompleted = false;
    bool IsPriority = false;
    Instant CreatedAt{};
    /// None: not scheduled for any day.
    std::optional<QDate> ScheduledDay;
    /// Smaller comes first.
    double SortOrder = 0;
    int FocusDurationMinutes = 25;

    static int ClampFocus(int minutes);
    /// At most `max` UTF-16 units, never splitting a surrogate pair.
    static QString Truncate(const QString& text, int max);
};

/// One completing of a to-do. Kept when the to-do is deleted; removed when it is opened again.
struct TodoCompletionEvent {
    Guid TaskId;
    Instant CompletedAt;

    bool operator==(const TodoCompletionEvent&) const = default;
};

} // namespace VorleQuib
