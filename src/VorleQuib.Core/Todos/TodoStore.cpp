/*
 * Reads and writes the to-dos in SQLite and keeps their completions in a second table, which
 * deleting a to-do leaves alone. An edit typically cleans its input, changes the caller's item,
 * writes it, brings the timer into line and then emits Changed. To-dos are read through Query and
 * sorted in memory by Ordered, so all lists share one display order. Completions are written only
 * by SetCompleted, and ActivityCounts passes them to the calendar code to be counted by local day.
 */
#include "VorleQuib.Core/Todos/TodoStore.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/Data/DbValue.h"
#include "VorleQuib.Core/Todos/TodoActivity.h"

#include <QDateTime>

#include <algorithm>

namespace VorleQuib {

namespace {

// Query reads these by position, so a change of order here must be made there as well.
const QString Columns =
    QStringLiteral("id, title, notes, is_completed, is_priority, created_at, scheduled_day, "
                   "sort_order, focus_duration_minutes");

// The distance between neighbours in the sort order, both for a new last to-do and after a
// renumbering.
constexpr double SortStep = 1024;

std::int64_t UnixMilliseconds(Instant instant)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count();
}

/// A damaged count gives the far end of time rather than an overflow.
Instant FromUnixMilliseconds(std::int64_t milliseconds)
{
    // The number of clock ticks in one millisecond; the database holds milliseconds, so finer
    // parts of an instant are lost when it is stored.
    constexpr std::int64_t perMillisecond =
        std::chrono::duration_cast<Ticks>(std::chrono::milliseconds(1)).count();
    return Instant(Ticks(SaturatingMultiply(milliseconds, perMillisecond)));
}

// Trimming comes before cutting, so blanks at the ends use up none of the 150 units. A title of
// blanks only becomes empty, which the callers take as no title.
QString Trimmed(const QString& title)
{
    return TodoItem::Truncate(title.trimmed(), TodoItem::MaxTitle);
}

} // namespace

const std::vector<int> TodoStore::FocusDurationChoices = {15, 25, 30, 45, 60, 90};

// The lambda holds a reference, so the database must outlive the store.
TodoStore::TodoStore(AppDatabase& database, TodoTimers* timers, Clock clock, std::optional<QTimeZone> zone)
    : TodoStore([&database]() -> AppDatabase& { return database; }, timers, std::move(clock), zone)
{
}

TodoStore::TodoStore(std::function<AppDatabase&()> database, TodoTimers* timers, Clock clock,
                     std::optional<QTimeZone> zone)
    : database_(std::move(database)), timers_(timers),
      clock_(clock ? std::move(clock) : Clock(&VorleQuib::Now)),
      zone_(zone ? *zone : QTimeZone::systemTimeZone())
{
}

QDate TodoStore::LocalDay(Instant instant) const
{
    return QDateTime::fromMSecsSinceEpoch(UnixMilliseconds(instant), zone_).date();
}

// `sql` must select Columns in their order. A missing day is a valid, unscheduled to-do; a day
// that is present but cannot be parsed makes the row unreadable.
std::vector<TodoItem> TodoStore::Query(const QString& sql, const DbParameters& parameters)
{
    std::vector<TodoItem> items;
    DbCommand rows = Database().Command(sql, parameters);
    while (rows.Next()) {
        const std::optional<Guid> id = ParseGuid(rows.Text(0));
        const std::optional<QString> day = rows.OptionalText(6);
        const std::optional<QDate> scheduled = day ? DbValue::ParseDay(*day) : std::nullopt;
        if (!id || (day && !scheduled)) {
            // One damaged row must not hide the others; it stays in the table as it is.
            Log::Info("productivity: skipped a to-do that cannot be read: id " + rows.Text(0) + ", day " +
                      day.value_or("none"));
            continue;
        }
        // Given its id as it is made: a default one is drawn from the system's random source, which costs more
        // than the rest of the row.
        TodoItem item{.Id = *id};
        item.ScheduledDay = scheduled;
        item.Title = rows.Text(1);
        item.Notes = rows.OptionalText(2);
        item.IsCompleted = rows.Integer(3) != 0;
        item.IsPriority = rows.Integer(4) != 0;
        item.CreatedAt = FromUnixMilliseconds(rows.Integer(5));
        item.SortOrder = rows.Real(7);
        // The 64-bit value is narrowed only after a first clamp, so a huge one cannot wrap round:
        // 5000000000 becomes 1000 and then 180, while a negative one ends as 1.
        item.FocusDurationMinutes =
            TodoItem::ClampFocus(int(std::clamp<std::int64_t>(rows.Integer(8), -1, 1000)));
        items.push_back(std::move(item));
    }
    return items;
}

DbParameters TodoStore::Parameters(const TodoItem& item, bool withCreated)
{
    DbParameters parameters{
        {"$id", FormatGuid(item.Id)},
        {"$title", item.Title},
        {"$notes", item.Notes},
        {"$done", item.IsCompleted ? 1 : 0},
        {"$priority", item.IsPriority ? 1 : 0},
    };
    // Update's statement has no $created, so the creation time is bound for Insert alone and stays
    // as first written.
    if (withCreated)
        parameters.emplace_back("$created", UnixMilliseconds(item.CreatedAt));
    parameters.emplace_back("$day",
                            item.ScheduledDay ? DbArgument(DbValue::Day(*item.ScheduledDay)) : DbArgument());
    parameters.emplace_back("$order", item.SortOrder);
    parameters.emplace_back("$focus", item.FocusDurationMinutes);
    return parameters;
}

void TodoStore::Insert(const TodoItem& item)
{
    Database().Execute("INSERT INTO todo_items (id, title, notes, is_completed, is_priority, created_at, "
                       "scheduled_day, sort_order, focus_duration_minutes)\r\n"
                       "VALUES ($id, $title, $notes, $done, $priority, $created, $day, $order, $focus);",
                       Parameters(item, true));
}

void TodoStore::Update(const TodoItem& item)
{
    Database().Execute("UPDATE todo_items SET title = $title, notes = $notes, is_completed = $done, "
                       "is_priority = $priority,\r\n"
                       "  scheduled_day = $day, sort_order = $order, focus_duration_minutes = $focus\r\n"
                       "WHERE id = $id;",
                       Parameters(item, false));
}

std::optional<double> TodoStore::MaxSortOrder()
{
    // MAX over an empty table still yields one row, holding NULL; that is the case of no to-dos
    // yet.
    DbCommand max = Database().Command("SELECT MAX(sort_order) FROM todo_items;");
    if (!max.Next() || max.IsNull(0))
        return std::nullopt;
    return max.Real(0);
}

std::vector<TodoItem> TodoStore::All()
{
    return Query("SELECT " + Columns + " FROM todo_items;");
}

std::optional<TodoItem> TodoStore::Find(const Guid& id)
{
    std::vector<TodoItem> found =
        Query("SELECT " + Columns + " FROM todo_items WHERE id = $id;", {{"$id", FormatGuid(id)}});
    // Empty both for an unknown id and for a row that Query had to skip.
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

std::vector<TodoItem> TodoStore::Ordered(std::vector<TodoItem> items)
{
    // A later key counts only when all earlier ones are equal. The sort is stable, so to-dos equal
    // in all four keep the order they came in.
    std::stable_sort(items.begin(), items.end(), [](const TodoItem& a, const TodoItem& b) {
        if (a.IsCompleted != b.IsCompleted)
            return !a.IsCompleted;
        if (a.SortOrder != b.SortOrder)
            return a.SortOrder < b.SortOrder;
        if (a.IsPriority != b.IsPriority)
            return a.IsPriority;
        return a.CreatedAt > b.CreatedAt;
    });
    return items;
}

std::vector<TodoItem> TodoStore::VisibleInWidget(const std::vector<TodoItem>& items, QDate today, Instant now,
                                                 const TodoListWidgetSettings& settings)
{
    std::vector<TodoItem> day;
    std::copy_if(items.begin(), items.end(), std::back_inserter(day),
                 [&](const TodoItem& item) { return item.ScheduledDay == today; });
    // The choice is made before completed to-dos are removed: when today's are all completed and
    // hidden, the result is empty and does not fall back to the unscheduled ones.
    if (day.empty()) {
        std::copy_if(items.begin(), items.end(), std::back_inserter(day),
                     [](const TodoItem& item) { return !item.ScheduledDay; });
    }
    const int days = settings.AutoArchiveCompletedAfterDays;
    // Measured in spans of 24 hours back from now, not in calendar days. With 7 days, a to-do
    // created exactly 168 hours ago still stays.
    const Instant archivedBefore = now - std::chrono::duration_cast<Ticks>(std::chrono::hours(24) * days);
    std::erase_if(day, [&](const TodoItem& item) {
        if (!item.IsCompleted)
            return false;
        if (!settings.ShowCompleted)
            return true;
        return days >= 1 && item.CreatedAt < archivedBefore;
    });
    return Ordered(std::move(day));
}

std::vector<TodoItem> TodoStore::Listed(std::optional<QDate> day)
{
    std::vector<TodoItem> listed = All();
    // Comparing the optionals directly lets an empty `day` match just the to-dos without one.
    std::erase_if(listed, [&](const TodoItem& item) { return item.ScheduledDay != day; });
    return Ordered(std::move(listed));
}

std::optional<TodoItem> TodoStore::Add(const QString& title, const QString& notes, std::optional<QDate> day,
                                       int focusMinutes)
{
    const QString trimmed = Trimmed(title);
    if (trimmed.isEmpty())
        return std::nullopt;
    TodoItem item;
    item.Title = trimmed;
    item.Notes = TodoItem::Truncate(notes, TodoItem::MaxNotes);
    item.ScheduledDay = day;
    item.CreatedAt = Now();
    item.FocusDurationMinutes = TodoItem::ClampFocus(focusMinutes);
    // The maximum is taken over the whole table, whatever the day or completion, so the new to-do
    // sorts last in any list of open ones. The first gets 1024, the next 2048.
    const std::optional<double> max = MaxSortOrder();
    item.SortOrder = max ? *max + SortStep : SortStep;
    Insert(item);
    emit Changed();
    return item;
}

void TodoStore::SetCompleted(TodoItem& item, bool completed, std::optional<Instant> when)
{
    // Without this check, completing twice would record a second completion and count it in the
    // activity grid.
    if (item.IsCompleted == completed)
        return;
    item.IsCompleted = completed;
    const QString id = FormatGuid(item.Id);
    // The flag and the history change in one transaction, so a failure cannot leave a completed
    // to-do without its completion.
    Database().InTransaction([&] {
        Database().Execute("UPDATE todo_items SET is_completed = $done WHERE id = $id;",
                           {{"$done", completed ? 1 : 0}, {"$id", id}});
        if (completed) {
            Database().Execute("INSERT INTO todo_completion_events (task_id, completed_at) VALUES ($id, $at);",
                               {{"$id", id}, {"$at", UnixMilliseconds(when.value_or(Now()))}});
        } else {
            // Removes every completion of the to-do, so reopening also lowers the counts of
            // earlier days.
            Database().Execute("DELETE FROM todo_completion_events WHERE task_id = $id;", {{"$id", id}});
        }
    });
    if (completed && timers_)
        timers_->CancelTodoTimers(item.Id);
    emit Changed();
}

void TodoStore::Delete(TodoItem& item)
{
    if (timers_)
        timers_->CancelTodoTimers(item.Id);
    Database().Execute("DELETE FROM todo_items WHERE id = $id;", {{"$id", FormatGuid(item.Id)}});
    emit Changed();
}

void TodoStore::ClearCompleted(const std::vector<TodoItem>& items)
{
    // Goes by the flags in the list passed in, not by the table; open entries are ignored.
    std::vector<Guid> done;
    for (const TodoItem& item : items) {
        if (item.IsCompleted)
            done.push_back(item.Id);
    }
    if (done.empty())
        return;
    Database().InTransaction([&] {
        for (const Guid& id : done)
            Database().Execute("DELETE FROM todo_items WHERE id = $id;", {{"$id", FormatGuid(id)}});
    });
    // Timers are cancelled after the transaction, so a failed delete leaves them as they were.
    if (timers_) {
        for (const Guid& id : done)
            timers_->CancelTodoTimers(id);
    }
    emit Changed();
}

bool TodoStore::Rename(TodoItem& item, const QString& title)
{
    const QString trimmed = Trimmed(title);
    // The comparison is with the cleaned title, so adding blanks at the ends alone writes nothing
    // and raises no signal.
    if (trimmed.isEmpty() || trimmed == item.Title)
        return false;
    item.Title = trimmed;
    Update(item);
    if (timers_ && timers_->TodoTimer(item.Id))
        timers_->RenameTodoTimer(item.Id, item.Title);
    emit Changed();
    return true;
}

void TodoStore::SetFocusDuration(TodoItem& item, int minutes)
{
    item.FocusDurationMinutes = TodoItem::ClampFocus(minutes);
    Update(item);
    if (timers_)
        timers_->UpdateTodoTimerDuration(item.Id, item.FocusDurationMinutes);
    emit Changed();
}

void TodoStore::MoveToTomorrow(TodoItem& item)
{
    // Counted from today, not from the to-do's own day: on a Monday, one scheduled for Friday
    // moves to Tuesday.
    item.ScheduledDay = Today().addDays(1);
    Update(item);
    emit Changed();
}

void TodoStore::SaveEdits(TodoItem& item, const QString& title, const QString& notes, std::optional<QDate> day,
                          int focusMinutes, bool priority, bool completed)
{
    if (const QString trimmed = Trimmed(title); !trimmed.isEmpty())
        item.Title = trimmed;
    item.Notes = TodoItem::Truncate(notes, TodoItem::MaxNotes);
    item.ScheduledDay = day;
    item.FocusDurationMinutes = TodoItem::ClampFocus(focusMinutes);
    item.IsPriority = priority;
    // Writes the old completion flag on purpose: SetCompleted returns early if the flag already
    // matches, and it must see the change to record the completion and cancel the timers.
    Update(item);
    SetCompleted(item, completed);
    // Runs after SetCompleted so that the new state decides; a to-do that is now completed needs
    // no timer changes.
    if (!item.IsCompleted && timers_) {
        timers_->UpdateTodoTimerDuration(item.Id, item.FocusDurationMinutes);
        if (timers_->TodoTimer(item.Id))
            timers_->RenameTodoTimer(item.Id, item.Title);
    }
    emit Changed();
}

void TodoStore::ToggleTimer(const TodoItem& item)
{
    if (item.IsCompleted || !timers_)
        return;
    // Nothing is written to the database here, so the store emits no Changed of its own.
    timers_->ToggleTodoTimer(item.Id, item.Title, item.FocusDurationMinutes);
}

void TodoStore::Move(std::vector<TodoItem>& list, int from, int to)
{
    const int count = int(list.size());
    // `to` is the index in the finished list: moving 0 to 2 in A, B, C, D gives B, C, A, D.
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    // Works on a copy, so the caller's list keeps its old order if a write fails.
    std::vector<TodoItem> moved = list;
    TodoItem item = moved[std::size_t(from)];
    moved.erase(moved.begin() + from);
    moved.insert(moved.begin() + to, std::move(item));
    Database().InTransaction([&] {
        for (std::size_t i = 0; i < moved.size(); ++i) {
            // Numbers run 1024, 2048, 3072 and so on, for the entries of this list only; to-dos
            // outside it keep theirs.
            moved[i].SortOrder = double(i + 1) * SortStep;
            Database().Execute("UPDATE todo_items SET sort_order = $order WHERE id = $id;",
                               {{"$order", moved[i].SortOrder}, {"$id", FormatGuid(moved[i].Id)}});
        }
    });
    list = std::move(moved);
    emit Changed();
}

std::vector<TodoCompletionEvent> TodoStore::CompletionEvents(Instant since)
{
    std::vector<TodoCompletionEvent> events;
    DbCommand rows = Database().Command("SELECT task_id, completed_at FROM todo_completion_events "
                                        "WHERE completed_at >= $since ORDER BY completed_at;",
                                        {{"$since", UnixMilliseconds(since)}});
    while (rows.Next()) {
        // A completion whose id cannot be parsed is passed over, as Query does with damaged
        // to-dos.
        if (const std::optional<Guid> id = ParseGuid(rows.Text(0)))
            events.push_back({*id, FromUnixMilliseconds(rows.Integer(1))});
    }
    return events;
}

std::map<QDate, int> TodoStore::ActivityCounts()
{
    // Read once, so that the month and the cut-off for later completions rest on the same instant.
    const Instant now = Now();
    const QDate today = LocalDay(now);
    const QDate first(today.year(), today.month(), 1);
    // The query starts a day before the 1st, reckoned in the system's zone, while days are counted
    // in the store's zone, which may differ.
    const QDateTime midnight = first.startOfDay(QTimeZone::systemTimeZone()).addDays(-1);
    const Instant since = FromUnixMilliseconds(midnight.toMSecsSinceEpoch());
    std::map<QDate, int> counts = TodoActivityCalendar::CompletionCounts(
        CompletionEvents(since), now, [this](Instant instant) { return LocalDay(instant); });
    // Drops what the early start brought in from the previous month. Nothing later than today
    // needs removing, since completions after `now` were not counted.
    std::erase_if(counts, [&](const auto& entry) { return entry.first < first; });
    return counts;
}

} // namespace VorleQuib
