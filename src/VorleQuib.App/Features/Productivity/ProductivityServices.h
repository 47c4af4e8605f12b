#pragma once

#include "VorleQuib.Core/Data/ProductivityDatabase.h"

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
    /// Opens the database on first use; never fails but when not even memory can hold one.
    static AppDatabase& Database();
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

    /// What the settings store's KeyChanged sets off.
    static void OnSettingsKeyChanged(const QString& key);
    /// Whether the watchdog ticks now.
    static bool WatchdogRunning();

private:
    struct State;
    static State& Shared();
    static void UpdateWatchdog();
    static void WatchdogTick();
};

} // namespace VorleQuib
