#include "VorleQuib.App/Features/Productivity/ProductivityServices.h"

#include "VorleQuib.App/Features/Productivity/DispatcherScheduler.h"
#include "VorleQuib.App/Features/Productivity/TimerAlarmPlayer.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Todos/TodoStore.h"

#include <stdexcept>

namespace VorleQuib {

struct ProductivityServices::State {
    SettingsStore* Settings = nullptr;
    std::unique_ptr<AppDatabase> Database;
    StorageState Storage = StorageState::Normal;
    std::unique_ptr<DispatcherScheduler> Scheduler;
    std::unique_ptr<TimerAlarmPlayer> Alarm;
    std::unique_ptr<TodoStore> Todos;
};

ProductivityServices::State& ProductivityServices::Shared()
{
    static State state;
    return state;
}

void ProductivityServices::Initialize(SettingsStore& settings)
{
    if (!Shared().Settings)
        Shared().Settings = &settings;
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
    if (!state.Database) {
        OpenedDatabase opened = ProductivityDatabase::Open(AppPaths::Data("vorlequib.db"));
        state.Database = std::move(opened.Database);
        state.Storage = opened.Storage;
    }
    return *state.Database;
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

TodoStore& ProductivityServices::Todos()
{
    if (!Shared().Todos) {
        // The store opens the database at once, so that the views know from the start whether it is kept.
        Database();
        Shared().Todos = std::make_unique<TodoStore>([]() -> AppDatabase& { return Database(); }, nullptr);
    }
    return *Shared().Todos;
}

void ProductivityServices::Shutdown()
{
    if (Shared().Alarm)
        Shared().Alarm->Dispose();
    // The stores stay: a view that outlives this call and still writes opens the file again.
    Shared().Database.reset();
}

} // namespace VorleQuib
