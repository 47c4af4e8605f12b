#pragma once

#include "VorleQuib.Core/Data/AppDatabase.h"
#include "VorleQuib.Core/Todos/TodoItem.h"
#include "VorleQuib.Core/Todos/TodoListWidgetSettings.h"
#include "VorleQuib.Core/Todos/TodoTimers.h"

#include <QObject>
#include <QTimeZone>

#include <map>
#include <vector>

namespace VorleQuib {

/// The one owner of the to-dos and their completion history, in the shared database; it keeps each to-do's
/// timer in step. Failures of SQLite reach the caller (a transaction is rolled back first); a row that cannot
/// be read is left out of every answer, and left in the table. UI thread only; Changed is raised after the
/// data has been written.
class TodoStore : public QObject {
    Q_OBJECT
public:
    /// Without a clock the current time; without a zone the system's own. `timers` may be null.
    TodoStore(AppDatabase& database, TodoTimers* timers, Clock clock = {}, std::optional<QTimeZone> zone = {});
    /// Over a database that its owner may close and open again: each operation asks for it anew.
    TodoStore(std::function<AppDatabase&()> database, TodoTimers* timers, Clock clock = {},
              std::optional<QTimeZone> zone = {});

    /// The focus durations the views offer, in minutes.
    static const std::vector<int> FocusDurationChoices;

    Instant Now() const { return clock_(); }
    /// The calendar date of the instant in the store's zone; "today" is LocalDay(Now()).
    QDate LocalDay(Instant instant) const;
    QDate Today() const { return LocalDay(Now()); }

    std::vector<TodoItem> All();
    std::optional<TodoItem> Find(const Guid& id);
    /// Open before completed, then by sort order, priority first, newest first.
    static std::vector<TodoItem> Ordered(std::vector<TodoItem> items);
    /// Today's to-dos, or the unscheduled ones when none is for today, less the archived completed ones.
    static std::vector<TodoItem> VisibleInWidget(const std::vector<TodoItem>& items, QDate today, Instant now,
                                                 const TodoListWidgetSettings& settings);
    /// The to-dos of the day, or the unscheduled ones, in display order.
    std::vector<TodoItem> Listed(std::optional<QDate> day);

    /// Nothing when the title is blank; the new to-do goes last.
    std::optional<TodoItem> Add(const QString& title, const QString& notes, std::optional<QDate> day,
                                int focusMinutes);
    /// Completing records one completion (at `when`, or now) and cancels the to-do's timers; opening again
    /// forgets its completions.
    void SetCompleted(TodoItem& item, bool completed, std::optional<Instant> when = std::nullopt);
    /// Its completions stay and keep counting.
    void Delete(TodoItem& item);
    void ClearCompleted(const std::vector<TodoItem>& items);
    /// False when the title is blank or unchanged.
    bool Rename(TodoItem& item, const QString& title);
    void SetFocusDuration(TodoItem& item, int minutes);
    void MoveToTomorrow(TodoItem& item);
    /// Everything the detail sheet edits; a blank title keeps the old one.
    void SaveEdits(TodoItem& item, const QString& title, const QString& notes, std::optional<QDate> day,
                   int focusMinutes, bool priority, bool completed);
    void ToggleTimer(const TodoItem& item);
    /// Moves one entry of the list and renumbers the whole list.
    void Move(std::vector<TodoItem>& list, int from, int to);

    /// Oldest first.
    std::vector<TodoCompletionEvent> CompletionEvents(Instant since);
    /// Completions per day of the current month.
    std::map<QDate, int> ActivityCounts();

    TodoTimers* Timers() const { return timers_; }

signals:
    void Changed();

private:
    std::vector<TodoItem> Query(const QString& sql, const DbParameters& parameters = {});
    static DbParameters Parameters(const TodoItem& item, bool withCreated);
    void Insert(const TodoItem& item);
    void Update(const TodoItem& item);
    std::optional<double> MaxSortOrder();

    AppDatabase& Database() const { return database_(); }

    std::function<AppDatabase&()> database_;
    TodoTimers* timers_;
    Clock clock_;
    QTimeZone zone_;
};

} // namespace VorleQuib
