#include "VorleQuib.App/Host/FeatureRegistry.h"

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Platform/StackTrace/StackTrace.h"

#include <stdexcept>

namespace VorleQuib {

namespace {

struct RegistryState {
    /// Kept for the life of the program, since what they registered may use them.
    std::vector<std::unique_ptr<IFeatureModule>> Modules;
    std::unique_ptr<FeatureHost> Host;
    bool Published = false;
    std::optional<QString> ActiveRoute;
};

RegistryState& State()
{
    static RegistryState state;
    return state;
}

/// Runs what a feature supplied. Its failure is logged with where it was thrown and goes no further.
/// Returns whether it ran without failing.
bool Contained(const QString& prefix, const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const std::exception& error) {
        Log::Info(prefix + Describe(error) + StackTrace::Of(error));
    } catch (...) {
        Log::Info(prefix + "unknown failure");
    }
    return false;
}

void Run(const std::function<void()>& action, const QString& label)
{
    Contained("feature " + label + " failed: ", action);
}

template <class... Arguments>
void RunEach(const std::vector<std::function<void(Arguments&...)>>& actions, const QString& label,
             Arguments&... arguments)
{
    // An action may register another; run the ones that were there when this began.
    const auto snapshot = actions;
    for (const auto& action : snapshot)
        Run([&] { action(arguments...); }, label);
}

} // namespace

void FeatureRegistry::Initialize(SettingsStore& settings, std::span<const FeatureModule> modules)
{
    RegistryState& state = State();
    state.Published = false;
    state.ActiveRoute.reset();
    state.Host = std::make_unique<FeatureHost>(settings);
    state.Modules.clear();
    qsizetype registered = 0;
    for (const FeatureModule& module : modules) {
        registered += Contained(QString("feature ") + module.Name + " failed to register: ", [&] {
            auto& created = state.Modules.emplace_back(module.Create());
            if (!created)
                throw std::logic_error("The module was not made.");
            created->Register(*state.Host);
        });
    }
    Log::Info("features: {0} of {1} registered", registered, qsizetype(modules.size()));
    state.Published = true;
    RunEach(state.Host->Started, "start");
}

FeatureHost& FeatureRegistry::Host()
{
    if (!IsInitialized())
        throw std::logic_error("Features are not initialized yet.");
    return *State().Host;
}

bool FeatureRegistry::IsInitialized()
{
    return State().Published;
}

FeatureRegistryEvents& FeatureRegistry::Events()
{
    static FeatureRegistryEvents events;
    return events;
}

bool FeatureRegistry::RunCommand(const QString& command)
{
    if (!IsInitialized())
        return false;
    const auto& commands = State().Host->Commands;
    const auto found = commands.find(command);
    if (found == commands.end())
        return false;
    const auto action = found->second;
    Run(action, command);
    return true;
}

void FeatureRegistry::VorleCreated(IVorleHost& window)
{
    if (IsInitialized())
        RunEach(State().Host->OnVorleCreated, "vorle created", window);
}

void FeatureRegistry::VorleDestroyed(IVorleHost& window)
{
    if (IsInitialized())
        RunEach(State().Host->OnVorleDestroyed, "vorle destroyed", window);
}

void FeatureRegistry::Shutdown()
{
    if (IsInitialized())
        RunEach(State().Host->Stopped, "shutdown");
}

void FeatureRegistry::RefreshLayout()
{
    emit Events().LayoutInvalidated();
}

std::optional<QString> FeatureRegistry::ActiveQuibRoute()
{
    return State().ActiveRoute;
}

bool FeatureRegistry::ShowQuibRoute(const QString& name)
{
    if (!IsInitialized() || !State().Host->Routes.contains(name))
        return false;
    if (State().ActiveRoute == name)
        return true;
    State().ActiveRoute = name;
    emit Events().QuibRouteChanged();
    return true;
}

void FeatureRegistry::CloseQuibRoute()
{
    if (!State().ActiveRoute)
        return;
    State().ActiveRoute.reset();
    emit Events().QuibRouteChanged();
}

} // namespace VorleQuib
