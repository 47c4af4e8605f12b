/*
 * Runs the to-do store against an in-memory database, with a double in place of the timers and a
 * clock set by hand. Actions go through the store, while some checks and broken rows go straight
 * to the tables with SQL, to see what is really kept there. The store turns instants into days in
 * Berlin time, so tests near midnight depend on the zone. Sorting and the widget's choice of
 * to-dos are tested as plain functions on lists, without a database.
 */
#include "VorleQuib.Core/Data/ProductivitySchema.h"
#include "VorleQuib.Core/Todos/TodoStore.h"
#include "support/Support.h"

using namespace VorleQuib;

namespace {

/// Records what the store asks of the timers.
class TimersDouble : public TodoTimers {
public:
    std::optional<TodoTimerStatus> TodoTimer(const Guid& todo) const override
    {
        // A to-do has a timer from its first toggle until it is cancelled; the status itself
        // carries only default values.
        return timers.contains(todo) ? std::optional(TodoTimerStatus{}) : std::nullopt;
    }
    void ToggleTodoTimer(const Guid& todo, const QString& title, int minutes) override
    {
        // Each request is recorded even if it changes nothing, so a cancel without a timer still
        // shows up in `calls`.
        calls << QString("toggle %1 %2").arg(title).arg(minutes);
        timers.insert(todo);
    }
    void CancelTodoTimers(const Guid& todo) override
    {
        calls << "cancel";
        timers.erase(todo);
    }
    void RenameTodoTimer(const Guid&, const QString& title) override { calls << "rename " + title; }
    void UpdateTodoTimerDuration(const Guid&, int minutes) override
    {
        calls << QString("length %1").arg(minutes);
    }

    std::set<Guid> timers;
    QStringList calls;
};

// `store` refers to the database, timers and clock, so it is declared after them and destroyed
// first.
struct Fixture {
    Fixture()
    {
        QObject::connect(&store, &TodoStore::Changed, [this] { ++changes; });
    }

    int Events()
    {
        // Counts the rows directly, so events that `ActivityCounts` would leave out are included.
        DbCommand count = database->Command("SELECT COUNT(*) FROM todo_completion_events;");
        count.Next();
        return int(count.Integer(0));
    }

    TodoItem Added(const QString& title, std::optional<QDate> day = std::nullopt)
    {
        // Only for titles that are not blank: `Add` returns nothing for those, and the result is
        // dereferenced unchecked.
        return *store.Add(title, {}, day, 25);
    }

    std::unique_ptr<AppDatabase> database = AppDatabase::OpenInMemory(ProductivitySchema::Modules());
    ManualClock clock;
    TimersDouble timers;
    // In Berlin, 2026-03-02 12:00 UTC is 13:00 the same day; 23:30 UTC is already the 3rd.
    TodoStore store{*database, &timers, clock.Source(), QTimeZone("Europe/Berlin")};
    int changes = 0;
};

} // namespace

TEST(TodoStore, AddsTrimmedCutTitlesLastInTheWholeTable)
{
    Fixture f;
    EXPECT_FALSE(f.store.Add("  \t ", "n", std::nullopt, 25));
    EXPECT_EQ(f.changes, 0);

    const TodoItem first = *f.store.Add("  Write  ", "", QDate(2026, 3, 2), 0);
    // Every limit is passed at once: the title is cut to 150, the notes to 500 and the minutes to
    // 180.
    const TodoItem second = *f.store.Add(QString(151, 'a'), QString(600, 'n'), QDate(2026, 3, 9), 500);
    // The emoji takes two UTF-16 units, so the title has 151. A cut at 150 would leave half of it,
    // so the whole character goes.
    const TodoItem pair = *f.store.Add(QString(149, 'a') + QString::fromUtf8("\U0001F600"), "", {}, 25);
    EXPECT_EQ(first.Title, "Write");
    EXPECT_EQ(first.FocusDurationMinutes, 1);
    EXPECT_EQ(second.Title.size(), 150);
    EXPECT_EQ(second.Notes->size(), 500);
    EXPECT_EQ(second.FocusDurationMinutes, 180);
    EXPECT_EQ(pair.Title.size(), 149) << "a surrogate pair is never split";
    // Sort orders grow in steps of 1024 over the whole table. The second to-do gets 2048 although
    // it is on another day, where it is the first.
    EXPECT_EQ(first.SortOrder, 1024);
    EXPECT_EQ(second.SortOrder, 2048);

    const TodoItem stored = *f.store.Find(second.Id);
    EXPECT_EQ(stored.ScheduledDay, QDate(2026, 3, 9));
    EXPECT_EQ(stored.CreatedAt, f.clock.Time);
    EXPECT_EQ(f.store.All().size(), 3u);
}

TEST(TodoStore, KeepsOneCompletionPerCompletingAndCancelsTimersOnlyThen)
{
    Fixture f;
    TodoItem item = f.Added("Ship");
    f.store.ToggleTimer(item);

    f.store.SetCompleted(item, true);
    f.store.SetCompleted(item, false);
    f.store.SetCompleted(item, true);
    // Reopening and completing again leaves one event, not two, so a to-do toggled back and forth
    // counts once.
    EXPECT_EQ(f.Events(), 1);
    // One cancel for each completing and none for the reopening. The second is asked for although
    // no timer is left.
    EXPECT_EQ(f.timers.calls, (QStringList{"toggle Ship 25", "cancel", "cancel"}));

    const int changes = f.changes;
    f.store.SetCompleted(item, true);
    EXPECT_EQ(f.changes, changes) << "the same state again writes nothing";

    // A completed to-do starts no timer; deleting it keeps its completion counting.
    f.store.ToggleTimer(item);
    f.store.Delete(item);
    EXPECT_EQ(f.Events(), 1);
    // The count comes from the events, which outlive the row of their to-do.
    EXPECT_EQ(f.store.ActivityCounts(), (std::map<QDate, int>{{QDate(2026, 3, 2), 1}}));
    EXPECT_FALSE(f.store.Find(item.Id));
}

TEST(TodoStore, MovesWithinAListAndRenumbersIt)
{
    // `to` is the place the item ends up in, so with three items 3 is already outside. An index
    // out of range, or a move to the same place, does nothing.
    const struct {
        int from, to;
        const char* order;
    } cases[] = {{0, 2, "BCA"}, {2, 0, "CAB"}, {1, 1, "ABC"}, {-1, 0, "ABC"}, {0, 3, "ABC"}};
    for (const auto& [from, to, order] : cases) {
        Fixture f;
        std::vector<TodoItem> list{f.Added("A"), f.Added("B"), f.Added("C")};
        // Taken after the three adds, which raise changes of their own.
        const int before = f.changes;
        f.store.Move(list, from, to);
        QString titles;
        for (const TodoItem& item : f.store.Listed(std::nullopt))
            titles += item.Title;
        EXPECT_EQ(titles, order) << from << " to " << to;
        EXPECT_EQ(f.changes - before, QString(order) == "ABC" ? 0 : 1);
        if (QString(order) == "BCA") {
            // `Move` also reorders the caller's `list`: index 0 now holds B with the first number,
            // and index 2 holds A with 3 x 1024 = 3072.
            EXPECT_EQ(f.store.Find(list[0].Id)->SortOrder, 1024);
            EXPECT_EQ(f.store.Find(list[2].Id)->SortOrder, 3072);
        }
    }
}

TEST(TodoStore, OrdersOpenFirstThenSortOrderPriorityAndNewest)
{
    const Instant t = ManualClock().Time;
    auto item = [&](QString title, bool done, double order, bool priority, int minutes) {
        TodoItem made;
        made.Title = std::move(title);
        made.IsCompleted = done;
        made.SortOrder = order;
        made.IsPriority = priority;
        made.CreatedAt = t + std::chrono::minutes(minutes);
        return made;
    };
    // The done item has the lowest sort order, the priority and the newest date, and still comes
    // last. Among the three open ones at 5, the priority beats the newer date, and then the newer
    // beats the older.
    const std::vector<TodoItem> ordered = TodoStore::Ordered(
        {item("done", true, 1, true, 9), item("old", false, 5, false, 0), item("new", false, 5, false, 1),
         item("star", false, 5, true, 0), item("first", false, 2, false, 0)});
    QStringList titles;
    for (const TodoItem& entry : ordered)
        titles << entry.Title;
    EXPECT_EQ(titles, (QStringList{"first", "star", "new", "old", "done"}));
}

TEST(TodoStore, ListsTodayOrTheUnscheduledInTheWidgetLessArchivedOnes)
{
    const Instant now = ManualClock().Time;
    const QDate today(2026, 3, 2);
    auto item = [&](QString title, std::optional<QDate> day, bool done, int daysOld) {
        TodoItem made;
        made.Title = std::move(title);
        made.ScheduledDay = day;
        made.IsCompleted = done;
        // No completion time is set, so the age of a done item can only come from its creation
        // here.
        made.CreatedAt = now - std::chrono::hours(24 * daysOld);
        return made;
    };
    const std::vector<TodoItem> unscheduled{item("open", {}, false, 0), item("fresh", {}, true, 1),
                                            item("stale", {}, true, 8),
                                            item("later", today.addDays(1), false, 0)};
    // With a limit of 7 days, the done item of 8 days goes and the one of 1 day stays. A limit of
    // 0 archives nothing. The item for tomorrow never shows.
    const struct {
        bool showCompleted;
        int archiveDays;
        QStringList titles;
    } cases[] = {{true, 7, {"open", "fresh"}}, {true, 0, {"open", "fresh", "stale"}}, {false, 7, {"open"}}};
    for (const auto& [show, archive, titles] : cases) {
        TodoListWidgetSettings settings;
        settings.ShowCompleted = show;
        settings.AutoArchiveCompletedAfterDays = archive;
        QStringList shown;
        for (const TodoItem& entry : TodoStore::VisibleInWidget(unscheduled, today, now, settings))
            shown << entry.Title;
        EXPECT_EQ(shown, titles) << show << " " << archive;
    }
    // One item for today is enough to replace the unscheduled ones altogether.
    std::vector<TodoItem> withToday = unscheduled;
    withToday.push_back(item("today", today, false, 0));
    EXPECT_EQ(TodoStore::VisibleInWidget(withToday, today, now, {}).size(), 1u);
}

TEST(TodoStore, EditsRenamesAndRetimesWithTheirTimers)
{
    Fixture f;
    TodoItem item = f.Added("Draft");
    f.store.ToggleTimer(item);
    // Forgets the toggle, so that the list below holds only what the edits ask of the timer.
    f.timers.calls.clear();

    // Titles are compared after trimming, so this is no change and the timer is not told.
    EXPECT_FALSE(f.store.Rename(item, "  Draft "));
    EXPECT_TRUE(f.store.Rename(item, "Final"));
    f.store.SetFocusDuration(item, 0);
    // A blank title keeps the current one, which is why the timer is renamed to `Final` once more
    // and not to an empty text.
    f.store.SaveEdits(item, "   ", "a\nb", QDate(2026, 3, 5), 45, true, false);
    EXPECT_EQ(f.timers.calls, (QStringList{"rename Final", "length 1", "length 45", "rename Final"}));

    const TodoItem stored = *f.store.Find(item.Id);
    EXPECT_EQ(stored.Title, "Final");
    EXPECT_EQ(stored.Notes, "a\nb");
    EXPECT_EQ(stored.ScheduledDay, QDate(2026, 3, 5));
    EXPECT_EQ(stored.FocusDurationMinutes, 45);
    EXPECT_TRUE(stored.IsPriority);

    f.clock.Time += 12h; // 00:00 in Berlin on the 3rd
    // Tomorrow counts from the clock's day, the 3rd, and not from the day the to-do was planned
    // for: the 5th becomes the 4th.
    f.store.MoveToTomorrow(item);
    EXPECT_EQ(f.store.Find(item.Id)->ScheduledDay, QDate(2026, 3, 4));
}

TEST(TodoStore, CountsCompletionsOnTheirLocalDayWithinTheMonth)
{
    Fixture f;
    // 10:00 UTC on the 1st of March, 11:00 in Berlin.
    f.clock.Time = std::chrono::sys_days(std::chrono::year(2026) / 3 / 1) + 10h;
    TodoItem a = f.Added("a"), b = f.Added("b"), c = f.Added("c"), d = f.Added("d");
    // 23:30 UTC on the last of February is already the 1st of March in Berlin.
    f.store.SetCompleted(a, true, f.clock.Time - 10h - 30min);
    // 22:30 UTC is 23:30 in Berlin, still the 28th of February, so this one falls outside the
    // month.
    f.store.SetCompleted(b, true, f.clock.Time - 10h - 90min);
    f.store.SetCompleted(c, true, f.clock.Time);
    // An hour ahead of the clock, but on the same day: completions in the future are left out, so
    // only `a` and `c` count.
    f.store.SetCompleted(d, true, f.clock.Time + 1h);
    EXPECT_EQ(f.store.ActivityCounts(), (std::map<QDate, int>{{QDate(2026, 3, 1), 2}}));
}

TEST(TodoStore, LeavesOutRowsThatCannotBeReadAndKeepsThem)
{
    Fixture f;
    const TodoItem good = f.Added("good");
    const LogCapture log;
    // Written past the store, which would not make such rows: this id is no GUID, and the day in
    // the next row lacks its leading zeros.
    f.database->Execute(
        "INSERT INTO todo_items (id, title, created_at, sort_order) VALUES ('nope', 'x', 0, 1);");
    f.database->Execute("INSERT INTO todo_items (id, title, created_at, scheduled_day, sort_order) VALUES "
                        "('5c7a4f3e-2b1d-4e6f-9a8b-7c6d5e4f3a2b', 'y', 0, '2026-3-2', 1);");

    ASSERT_EQ(f.store.All().size(), 1u);
    EXPECT_EQ(f.store.All().front().Id, good.Id);
    EXPECT_EQ(f.store.Listed(std::nullopt).size(), 1u);
    EXPECT_TRUE(log.Contains("productivity: skipped a to-do that cannot be read: id nope"));
    DbCommand count = f.database->Command("SELECT COUNT(*) FROM todo_items;");
    count.Next();
    // Skipping is not deleting: the good row and both unreadable ones are still in the table.
    EXPECT_EQ(count.Integer(0), 3);

    // Instants far outside any calendar are read as the nearest end of time, and the rest still counts.
    f.database->Execute("INSERT INTO todo_items (id, title, created_at, sort_order) VALUES "
                        "('0d1e2f3a-4b5c-4d6e-8f70-8192a3b4c5d6', 'far', 9223372036854775807, 2), "
                        "('1d1e2f3a-4b5c-4d6e-8f70-8192a3b4c5d6', 'before', -9223372036854775807, 3);");
    f.database->Execute("INSERT INTO todo_completion_events (task_id, completed_at) VALUES "
                        "('0d1e2f3a-4b5c-4d6e-8f70-8192a3b4c5d6', 9223372036854775807);");
    std::map<QString, Instant> created;
    for (const TodoItem& item : f.store.All())
        created[item.Title] = item.CreatedAt;
    EXPECT_EQ(created["far"], Instant::max());
    EXPECT_EQ(created["before"], Instant::min());
    // The event at the end of time is read without failing, but it is not in the current month.
    EXPECT_TRUE(f.store.ActivityCounts().empty());
}
