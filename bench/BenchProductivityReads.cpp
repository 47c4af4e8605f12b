// What the UI thread reads when the to-dos window and the notes settings pane open, and when the timers store
// is made at the start, with 1,000 to-dos over 120 days and the unscheduled list (400 of them done, each done
// one with its completion), 500 notes of 50 to 4,000 characters and a timers file of 50 timers, in a fresh data
// folder. Each is timed on the UI thread as the view does it: the first time in the run, and the median and
// slowest of 20 after; and the to-dos window's first open once more with the database not yet open, so that its
// first read opens it (after another window, as the overlay is in the program). Usage: BenchProductivityReads

#include "VorleQuib.App/Features/Notes/NotesFeature.h"
#include "VorleQuib.App/Features/Productivity/ProductivityServices.h"
#include "VorleQuib.App/Features/Todos/TodoWindow.h"
#include "VorleQuib.App/Features/Todos/TodoWindowController.h"
#include "VorleQuib.App/Settings/SettingsContext.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Data/DbValue.h"
#include "VorleQuib.Core/Notes/NotesStore.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Timers/QuibTimersStore.h"
#include "VorleQuib.Core/Todos/TodoStore.h"
#include "VorleQuib.Ui/Core/Element.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Text/TextBlock.h"
#include "VorleQuib.Ui/TopLevel/ElementWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

using namespace VorleQuib;

namespace {

constexpr int Repeats = 20;

double TimeOf(const std::function<void()>& action)
{
    QElapsedTimer clock;
    clock.start();
    action();
    return double(clock.nsecsElapsed()) / 1e6;
}

constexpr double Frame = 16;

/// Prints the first time and the median and slowest of the repeats after it; a read is held against a frame.
void Report(const char* what, const std::function<void()>& action, const std::function<void()>& between = {},
            bool read = true)
{
    const double first = TimeOf(action);
    std::vector<double> times;
    for (int i = 0; i < Repeats; ++i) {
        if (between)
            between();
        times.push_back(TimeOf(action));
    }
    std::ranges::sort(times);
    const double median = times[times.size() / 2];
    std::printf("%-62s first %6.2f ms, then median %6.2f ms, slowest %6.2f ms%s\n", what, first, median,
                times.back(),
                !read                              ? ""
                : std::max(first, median) <= Frame ? "  (within a frame)"
                                                   : "  (OVER a frame)");
    std::fflush(stdout);
}

QString Words(std::mt19937& random, int characters)
{
    static const QStringList words =
        QStringLiteral(
            "call the bank about the card, send the draft to Mira before noon, buy milk and bread, book the "
            "train "
            "tickets for Friday, review the pull request, water the plants, renew the passport, fix the bike's "
            "brakes, plan the week, answer the landlord")
            .split(' ');
    QString text;
    while (text.size() < characters)
        text += words[int(random() % words.size())] + (random() % 12 == 0 ? QStringLiteral(".\n") : " ");
    return text.left(characters);
}

void Fill(AppDatabase& database, const QDate today, const Instant now)
{
    std::mt19937 random(16);
    const auto milliseconds = [](Instant instant) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count();
    };
    database.InTransaction([&] {
        for (int i = 0; i < 1000; ++i) {
            // 200 without a day, the rest over the 90 days before today and the 30 after it.
            const std::optional<QDate> day =
                i % 5 == 0 ? std::nullopt : std::optional(today.addDays(int(random() % 121) - 90));
            const bool done = i % 5 == 1 || i % 5 == 2;
            const Guid id = NewGuid();
            const Instant created = now - std::chrono::hours(int(random() % 2400));
            database.Execute(
                "INSERT INTO todo_items (id, title, notes, is_completed, is_priority, created_at, "
                "scheduled_day, sort_order, focus_duration_minutes) VALUES ($id, $title, $notes, "
                "$done, $priority, $created, $day, $order, $focus);",
                {{"$id", FormatGuid(id)},
                 {"$title", Words(random, 20 + int(random() % 60))},
                 {"$notes", i % 3 == 0 ? DbArgument(Words(random, int(random() % 300))) : DbArgument()},
                 {"$done", done ? 1 : 0},
                 {"$priority", i % 7 == 0 ? 1 : 0},
                 {"$created", milliseconds(created)},
                 {"$day", day ? DbArgument(DbValue::Day(*day)) : DbArgument()},
                 {"$order", 1024.0 * (i + 1)},
                 {"$focus", 25}});
            if (done)
                database.Execute(
                    "INSERT INTO todo_completion_events (task_id, completed_at) VALUES ($id, $at);",
                    {{"$id", FormatGuid(id)},
                     {"$at", milliseconds(now - std::chrono::hours(int(random() % 900)))}});
        }
        for (int i = 0; i < 500; ++i) {
            const std::int64_t at = milliseconds(now - std::chrono::minutes(i * 37 + 1));
            database.Execute(
                "INSERT INTO notes (id, plain_text, created_at, updated_at) VALUES ($id, $text, $at, "
                "$at);",
                {{"$id", FormatGuid(NewGuid())},
                 {"$text", Words(random, 50 + int(random() % 3950))},
                 {"$at", at}});
        }
    });
}

/// 50 timers of to-dos, 20 of them running and 30 paused, as the store writes them.
QString TimersFile(IScheduler& scheduler)
{
    QuibTimersStore timers(VorleQuib::Now, scheduler);
    for (int i = 0; i < 50; ++i) {
        const Guid todo = NewGuid();
        timers.ToggleTodoTimer(todo, QStringLiteral("to-do %1 with a title of a few words").arg(i), 5 + i);
        if (i % 5 >= 2)
            timers.Pause(timers.TimerOfTodo(todo)->Id);
    }
    return timers.Serialize();
}

} // namespace

int main(int argc, char** argv)
{
    // A data folder of its own, whatever the desktop's home holds.
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    // The texts of the app folder beside the bench's folder in the build tree, or of the folder it was put in.
    const QDir folder(QCoreApplication::applicationDirPath());
    if (folder.exists("../app/Strings"))
        AppPaths::SetProgramFolder(folder.filePath("../app"));
    QDir(AppPaths::Data()).removeRecursively();
    QDir().mkpath(AppPaths::Data());
    auto settings = SettingsStore::Load(AppPaths::Data("settings.json"));
    ProductivityServices::Initialize(*settings);

    const Instant now = VorleQuib::Now();
    TodoStore& todos = ProductivityServices::Todos();
    Fill(ProductivityServices::Database(), todos.Today(), now);
    Files::Replace(AppPaths::Data("timers.json"), TimersFile(ProductivityServices::Scheduler()).toUtf8());
    std::printf("data: %zu to-dos (%zu today), %zu notes, timers.json of %lld bytes\n", todos.All().size(),
                todos.Listed(todos.Today()).size(), ProductivityServices::Notes().All().size(),
                static_cast<long long>(QFileInfo(AppPaths::Data("timers.json")).size()));
    ProductivityServices::CloseDatabase();

    // The start: the timers store is made, and reads timers.json.
    Report("timers: the store made at the start, reading timers.json", [] {
        QuibTimersStore timers(VorleQuib::Now, ProductivityServices::Scheduler(),
                               std::make_unique<FileQuibTimersPersistence>(AppPaths::Data("timers.json")));
    });
    ProductivityServices::Timers();

    // The program has shown its overlay long before a to-dos window: Qt's windows and fonts are ready then.
    {
        ElementWindow shown;
        shown.SetContent<Grid>().Add<TextBlock>(QStringLiteral("A window shown first"));
        shown.resize(400, 100);
        shown.show();
        for (int i = 0; i < 50; ++i)
            QApplication::processEvents();
    }

    // The to-dos window's first open with the database still closed: its first read opens it.
    const auto closeWindow = [] {
        if (TodoWindow* window = TodoWindowController::Window()) {
            window->close();
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
        }
    };
    const double cold = TimeOf([] { TodoWindowController::Show(std::nullopt, false); });
    closeWindow();
    std::printf("%-62s %6.2f ms (its views built for the first time in the run)\n",
                "to-dos window: first open, the database not yet open", cold);
    ProductivityServices::CloseDatabase();
    Report(
        "to-dos: the first read, opening the database", [&todos] { todos.All(); },
        [] { ProductivityServices::CloseDatabase(); });

    // Then with the database open, as after the widget's first show.
    Report("to-dos: one read of the list (All)", [&todos] { todos.All(); });
    Report("to-dos: today's list (Listed), read and ordered", [&todos] { todos.Listed(todos.Today()); });
    Report("to-dos: the unscheduled list (Listed)", [&todos] { todos.Listed(std::nullopt); });
    Report("to-dos window: its reads as it opens (today's list, then All)", [&todos] {
        todos.Listed(todos.Today());
        todos.All();
    });
    Report(
        "to-dos window: the whole open, its views with its reads",
        [] { TodoWindowController::Show(std::nullopt, false); }, closeWindow, false);
    closeWindow();

    // The notes settings pane: the note is read as the pane is built.
    NotesStore& notes = ProductivityServices::Notes();
    Report("notes: the current note (Current)", [&notes] { notes.Current(); });
    const SettingsContext context{*settings};
    std::vector<Element*> rows;
    Report(
        "notes pane: built, with its read (BuildSettings)",
        [&] { NotesFeature::BuildSettings(context, [&rows](Element* row) { rows.push_back(row); }); },
        [&rows] {
            for (Element* row : std::exchange(rows, {}))
                delete row;
        });
    ProductivityServices::Shutdown();
    return 0;
}
