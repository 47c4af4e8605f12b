/*
 * Keeps one state behind static functions and builds each shared object on first request, together
 * with what it depends on: the timers bring the alarm and scheduler, and the to-dos and the
 * pomodoro bring the timers. The database is opened either directly by Database() or on the pool
 * by WhenDatabaseOpen, and AdoptPendingOpen joins the two ways so that one open serves both. The
 * state belongs to the UI thread; only PendingOpen is shared with the pool, under its mutex.
 * Initialize has to run before anything that reads a setting.
 */
#include "VorleQuib.App/Features/Productivity/ProductivityServices.h"

#include "VorleQuib.App/Features/Productivity/DispatcherScheduler.h"
#include "VorleQuib.App/Features/Productivity/TimerAlarmPlayer.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Notes/NotesStore.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Timers/PomodoroTimer.h"
#include "VorleQuib.Core/Timers/QuibTimersStore.h"
#include "VorleQuib.Core/Timers/TimerWidgetSettings.h"
#include "VorleQuib.Core/Todos/TodoStore.h"

#include <QPointer>
#include <QTimer>

#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace VorleQuib {

/// The open of the database on the pool, while it runs and until the UI thread takes it in.
struct ProductivityServices::PendingOpen {
    // Guards Finished and Opened, which the pool writes and the UI thread reads.
    std::mutex Mutex;
    std::condition_variable Done;
    bool Finished = false;
    /// Empty when even the open in memory failed.
    std::optional<OpenedDatabase> Opened;
};

// Members are destroyed in reverse order, so the order here matters: the pomodoro goes before the
// timers it refers to, and the timers before the alarm and scheduler they were given.
struct ProductivityServices::State {
    SettingsStore* Settings = nullptr;
    std::unique_ptr<AppDatabase> Database;
    StorageState Storage = StorageState::Normal;
    /// What the pool's open reports back to; it lives for the run.
    std::unique_ptr<QObject> Opener;
    std::shared_ptr<PendingOpen> Pending;
    /// What waits for the open, in the order asked.
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> Waiting;
    std::unique_ptr<DispatcherScheduler> Scheduler;
    std::unique_ptr<TimerAlarmPlayer> Alarm;
    std::unique_ptr<QuibTimersStore> Timers;
    std::unique_ptr<TodoStore> Todos;
    std::unique_ptr<NotesStore> Notes;
    std::unique_ptr<VorleQuib::NoteAutosave> Autosave;
    std::unique_ptr<PomodoroTimer> Pomodoro;
    std::unique_ptr<QTimer> Watchdog;
};

ProductivityServices::State& ProductivityServices::Shared()
{
    static State state;
    return state;
}

void ProductivityServices::Initialize(SettingsStore& settings)
{
    if (Shared().Settings)
        return;
    Shared().Settings = &settings;
    // With the store as context object, the connection ends when the store does.
    QObject::connect(&settings, &SettingsStore::KeyChanged, &settings, &OnSettingsKeyChanged);
}

SettingsStore& ProductivityServices::Settings()
{
    if (!Shared().Settings)
        throw std::logic_error("Productivity services are not initialized.");
    return *Shared().Settings;
}

AppDatabase& ProductivityServices::Database()
{
    State& state = Shared();
    // AdoptPendingOpen returns false both when no open is under way and when the pool's open
    // failed, so the direct open below also serves as the second try.
    if (!state.Database && !AdoptPendingOpen()) {
        OpenedDatabase opened = ProductivityDatabase::Open(AppPaths::Data("vorlequib.db"));
        state.Database = std::move(opened.Database);
        state.Storage = opened.Storage;
    }
    return *state.Database;
}

bool ProductivityServices::DatabaseOpen()
{
    return Shared().Database != nullptr;
}

void ProductivityServices::WhenDatabaseOpen(QObject& owner, std::function<void()> ready)
{
    State& state = Shared();
    if (state.Database) {
        ready();
        return;
    }
    // The QPointer turns null when the owner is destroyed, which is how OnOpened knows to drop the
    // callback.
    state.Waiting.emplace_back(&owner, std::move(ready));
    // One open serves every waiter: a second caller only joins the queue.
    if (state.Pending)
        return;
    // Held by the state and by the pool's task alike, so the record lives until the last of them
    // lets go.
    auto pending = std::make_shared<PendingOpen>();
    state.Pending = pending;
    if (!state.Opener)
        state.Opener = std::make_unique<QObject>();
    RunInBackground(
        *state.Opener,
        [pending, path = AppPaths::Data("vorlequib.db")] {
            std::optional<OpenedDatabase> opened;
            // A failure must not leave this task early: Finished would stay false and
            // AdoptPendingOpen would wait for ever.
            try {
                opened = ProductivityDatabase::Open(path);
            } catch (const std::exception& error) {
                Log::Info("productivity: cannot open the database on the pool: " + Describe(error));
            }
            {
                const std::lock_guard lock(pending->Mutex);
                pending->Opened = std::move(opened);
                pending->Finished = true;
            }
            pending->Done.notify_all();
        },
        [] { OnOpened(); });
}

bool ProductivityServices::AdoptPendingOpen()
{
    State& state = Shared();
    if (!state.Pending)
        return false;
    // Emptying Pending first means a result is taken in only once. The local pointer keeps the
    // mutex alive until the lock, declared after it, has been released.
    const std::shared_ptr<PendingOpen> pending = std::exchange(state.Pending, nullptr);
    std::unique_lock lock(pending->Mutex);
    // The condition is tested before sleeping, so an open that has already finished costs no wait,
    // and a stray wake-up goes back to waiting.
    pending->Done.wait(lock, [&] { return pending->Finished; });
    if (!pending->Opened)
        return false;
    state.Database = std::move(pending->Opened->Database);
    state.Storage = pending->Opened->Storage;
    return true;
}

void ProductivityServices::OnOpened()
{
    State& state = Shared();
    try {
        // Taken in already when a store asked for the database first; opened here when the pool could not.
        Database();
    } catch (const std::exception& error) {
        Log::Info("productivity: cannot open the database: " + Describe(error));
        // The queue is left as it is, so a later open started by WhenDatabaseOpen can still serve
        // these callers.
        return;
    }
    // The queue is moved out before the loop, so a callback that adds to it cannot invalidate the
    // iteration.
    const auto waiting = std::exchange(state.Waiting, {});
    for (const auto& [owner, ready] : waiting) {
        if (!owner)
            continue;
        // Caught one by one, so that a failing view does not keep the others from their turn.
        try {
            ready();
        } catch (const std::exception& error) {
            Log::Info("productivity: a view failed to take the opened database: " + Describe(error));
        }
    }
}

StorageState ProductivityServices::Storage()
{
    return Shared().Storage;
}

IScheduler& ProductivityServices::Scheduler()
{
    if (!Shared().Scheduler)
        Shared().Scheduler = std::make_unique<DispatcherScheduler>();
    return *Shared().Scheduler;
}

TimerAlarmPlayer& ProductivityServices::Alarm()
{
    if (!Shared().Alarm)
        Shared().Alarm = std::make_unique<TimerAlarmPlayer>();
    return *Shared().Alarm;
}

namespace {

TimerWidgetSettings TimerSettings()
{
    return ProductivityServices::Settings().Get<TimerWidgetSettings>(TimerWidgetSettings::Key);
}

} // namespace

QuibTimersStore& ProductivityServices::Timers()
{
    State& state = Shared();
    if (!state.Timers) {
        TimerAlarmPlayer& alarm = Alarm();
        // The two lambdas read the settings whenever the store asks, so a changed sound needs no
        // new store.
        state.Timers = std::make_unique<QuibTimersStore>(
            VorleQuib::Now, Scheduler(),
            std::make_unique<FileQuibTimersPersistence>(AppPaths::Data("timers.json")), &alarm,
            [] { return TimerSettings().PlaySound; }, [] { return TimerSettings().ExpirySound; });
        QObject::connect(state.Timers.get(), &QuibTimersStore::Changed, state.Timers.get(), &UpdateWatchdog);
        // Restored timers may be running already, before the connection above could hear of any
        // change. UpdateWatchdog reads state.Timers, so it can run only after the assignment.
        UpdateWatchdog();
    }
    return *state.Timers;
}

TodoStore& ProductivityServices::Todos()
{
    if (!Shared().Todos) {
        // The store opens nothing: its first read or write does, and the views wait for it through
        // WhenDatabaseOpen.
        Shared().Todos = std::make_unique<TodoStore>([]() -> AppDatabase& { return Database(); }, &Timers());
    }
    return *Shared().Todos;
}

NotesStore& ProductivityServices::Notes()
{
    if (!Shared().Notes) {
        // Opened before the store is made: if this throws, no store is kept and the next call
        // starts over.
        Database();
        // The store gets a function rather than a reference because CloseDatabase destroys the
        // object; asking again yields the reopened one.
        Shared().Notes = std::make_unique<NotesStore>([]() -> AppDatabase& { return Database(); });
        Shared().Notes->SeedAndPruneDefaults();
    }
    return *Shared().Notes;
}

VorleQuib::NoteAutosave& ProductivityServices::NoteAutosave()
{
    if (!Shared().Autosave)
        Shared().Autosave = std::make_unique<VorleQuib::NoteAutosave>(Scheduler());
    return *Shared().Autosave;
}

VorleQuib::PomodoroSettings ProductivityServices::PomodoroSettings()
{
    // Stored values out of range are corrected in the returned copy only; nothing is written back
    // here.
    return Settings().Get<VorleQuib::PomodoroSettings>(VorleQuib::PomodoroSettings::Key).Clamped();
}

PomodoroTimer& ProductivityServices::Pomodoro()
{
    State& state = Shared();
    if (!state.Pomodoro) {
        // The timers come first: the preview callback holds them by reference, and WatchdogTick
        // returns at once while there is no timers store, which would leave the pomodoro's
        // deadline unchecked.
        QuibTimersStore& timers = Timers();
        state.Pomodoro = std::make_unique<PomodoroTimer>(
            VorleQuib::Now, Scheduler(), [] { return PomodoroSettings(); },
            [](const VorleQuib::PomodoroSettings& settings) {
                Settings().Set(VorleQuib::PomodoroSettings::Key, settings);
            },
            [] { return TimerSettings(); }, [&timers](TimerExpirySound sound) { timers.PreviewSound(sound); });
        QObject::connect(state.Pomodoro.get(), &PomodoroTimer::Changed, state.Pomodoro.get(), &UpdateWatchdog);
    }
    return *state.Pomodoro;
}

void ProductivityServices::UpdateWatchdog()
{
    State& state = Shared();
    const bool needed =
        (state.Timers &&
         std::any_of(state.Timers->Timers().begin(), state.Timers->Timers().end(),
                     [](const TimerEntry& timer) { return timer.State == TimerState::Running; })) ||
        (state.Pomodoro && state.Pomodoro->HasDeadline());
    if (needed) {
        if (!state.Watchdog) {
            state.Watchdog = std::make_unique<QTimer>();
            state.Watchdog->setInterval(1000);
            state.Watchdog->setTimerType(Qt::PreciseTimer);
            QObject::connect(state.Watchdog.get(), &QTimer::timeout, &WatchdogTick);
        }
        // Starting an active QTimer restarts its interval, so changes arriving faster than once a
        // second would keep putting off the tick.
        if (!state.Watchdog->isActive())
            state.Watchdog->start();
    } else if (state.Watchdog) {
        state.Watchdog->stop();
    }
}

void ProductivityServices::WatchdogTick()
{
    State& state = Shared();
    if (!state.Timers)
        return;
    const Instant now = VorleQuib::Now();
    const auto& timers = state.Timers->Timers();
    // A timer is due from the exact instant it expires: one ending at 12:00:00 counts at 12:00:00.
    // A running timer without an expiry time is passed over.
    if (std::any_of(timers.begin(), timers.end(), [now](const TimerEntry& timer) {
            return timer.State == TimerState::Running && timer.ExpiresAt && *timer.ExpiresAt <= now;
        }))
        state.Timers->ProcessDueTimers();
    if (state.Pomodoro)
        state.Pomodoro->CheckDeadline();
}

bool ProductivityServices::WatchdogRunning()
{
    return Shared().Watchdog && Shared().Watchdog->isActive();
}

void ProductivityServices::OnSettingsKeyChanged(const QString& key)
{
    if (key == TimerWidgetSettings::Key && Shared().Timers) {
        // The alarm exists whenever the timers do, since Timers() makes it first, so it needs no
        // check of its own.
        Shared().Alarm->Stop();
        Shared().Timers->RefreshAlarm();
    }
    // The pomodoro reads the timer settings as well as its own, so either key refreshes it.
    if ((key == TimerWidgetSettings::Key || key == VorleQuib::PomodoroSettings::Key) && Shared().Pomodoro)
        Shared().Pomodoro->Refresh();
}

void ProductivityServices::Shutdown()
{
    State& state = Shared();
    // The waiting note is saved while the database is still open; after CloseDatabase the save
    // would open the file again.
    if (state.Autosave)
        state.Autosave->Run();
    if (state.Watchdog)
        state.Watchdog->stop();
    if (state.Alarm)
        state.Alarm->Dispose();
    // The stores stay: a view that outlives this call and still writes opens the file again.
    CloseDatabase();
}

void ProductivityServices::CloseDatabase()
{
    State& state = Shared();
    // An open still on the pool is waited for, and nothing takes it in afterwards.
    AdoptPendingOpen();
    state.Opener.reset();
    // Storage keeps its last value after this, until the next open sets it anew.
    state.Database.reset();
}

} // namespace VorleQuib
