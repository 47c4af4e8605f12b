#pragma once

#include "VorleQuib.Core/Data/ProductivityDatabase.h"

namespace VorleQuib {

class IScheduler;
class TimerAlarmPlayer;
class SettingsStore;
class TodoStore;

/// Where the productivity features (to-dos, timers, notes) find what they share: the settings, the database
/// "vorlequib.db" in the data folder, the scheduler and the stores. Each is made on first use and lives for
/// the run; views and registration code reach them only here. UI thread only.
///
/// The countdown timers join the to-do store here once they exist: until then the to-do store runs without
/// them and every timer step of it is left out.
class ProductivityServices {
public:
    /// The first call holds the store; later calls change nothing.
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
    static TodoStore& Todos();
    /// Silences the alarm and closes the database; run once as the program stops. The stores are not used
    /// afterwards.
    static void Shutdown();

private:
    struct State;
    static State& Shared();
};

} // namespace VorleQuib
