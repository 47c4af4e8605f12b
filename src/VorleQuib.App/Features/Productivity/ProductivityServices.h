#pragma once

#include "VorleQuib.Core/Data/ProductivityDatabase.h"

#include <QObject>

#include <functional>

namespace VorleQuib {

class IScheduler;
class NoteAutosave;
class NotesStore;
class PomodoroTimer;
struct PomodoroSettings;
class QuibTimersStore;
class TimerAlarmPlayer;
class SettingsStore;
class TodoStore;

/// Where the productivity features (to-dos, timers, notes) find what they share: the settings, the database
/// "vorlequib.db" in the data folder, the scheduler and the stores. Each is made on first use and lives for
/// the run; views and registration code reach them only here. UI thread only.
///
/// A one-second watchdog runs while a timer runs, so that timers expire on time even when a scheduled call
/// comes late; a change of the timer settings restarts the alarm with the sound now chosen.
class ProductivityServices {
public:
    /// The first call holds the store and follows its changes; later calls change nothing.
    static void Initialize(SettingsStore& settings);
    /// Throws std::logic_error before Initialize.
    static SettingsStore& Settings();
    /// Opens the database on first use, or waits for the open under way on the pool; never fails but when not
    /// even memory can hold one.
    static AppDatabase& Database();
    /// Whether the database is open; asking opens nothing.
    static bool DatabaseOpen();
    /// Runs `ready` on the UI thread once the database is open: at once when it is, else after it has been
    /// opened on the pool (the open is started when none is under way), so that a view waits for the disk
    /// without holding the UI thread. Nothing runs once `owner` is gone.
    static void WhenDatabaseOpen(QObject& owner, std::function<void()> ready);
    /// Whether what the user types is kept; reading it opens nothing.
    static StorageState Storage();
    static IScheduler& Scheduler();
    /// The expiry alarm and sound previews of the timers.
    static TimerAlarmPlayer& Alarm();
    /// Made on first use, with the timers restored from "timers.json": one that ran out meanwhile rings at
    /// once.
    static QuibTimersStore& Timers();
    /// Over the database and the timers.
    static TodoStore& Todos();
    /// Over the database; empty duplicates pruned and one note made when none is left, once.
    static NotesStore& Notes();
    /// The notes views' debounced save, which Shutdown runs at once.
    static VorleQuib::NoteAutosave& NoteAutosave();
    /// Made on first use, after the timers; idle in the focus phase.
    static PomodoroTimer& Pomodoro();
    /// "pomodoroSettings", within its ranges; read anew on each call.
    static VorleQuib::PomodoroSettings PomodoroSettings();
    /// Saves the note still waiting, stops the watchdog, silences the alarm and closes the database; run once
    /// as the program stops. The stores are not used afterwards.
    static void Shutdown();
    /// Closes the database, after the open under way on the pool, if any; the next use opens it again.
    static void CloseDatabase();

    /// What the settings store's KeyChanged sets off.
    static void OnSettingsKeyChanged(const QString& key);
    /// Whether the watchdog ticks now.
    static bool WatchdogRunning();

private:
    struct State;
    struct PendingOpen;
    static State& Shared();
    /// Takes the open made on the pool in, waiting for it when it has not finished; false when it failed.
    static bool AdoptPendingOpen();
    static void OnOpened();
    static void UpdateWatchdog();
    static void WatchdogTick();
};

} // namespace VorleQuib
