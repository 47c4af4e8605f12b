/*
 * Keeps an on/off value for each quick action and switches the ones it can. Refresh reads the
 * radios first and then the system switches, and both results go through Apply, which alone writes
 * the state and raises Changed. Radio and energy saver events take a shorter path that uses only
 * the objects already held. Run carries out a tap by kind, falls back to the settings page when
 * switching is refused or fails, and then reads the switches again. Slow calls run in the
 * background on copies of the system functions, while the members are touched only in the
 * callbacks.
 */
#include "VorleQuib.App/Features/Shortcuts/QuickActionsService.h"

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Platform/Shell/ShellOpen.h"

namespace VorleQuib {

namespace {

QString NameOfKind(RadioKind kind)
{
    return kind == RadioKind::WiFi ? QStringLiteral("WiFi") : NameOf(kind);
}

} // namespace

QuickActionsService::System QuickActionsService::System::Real()
{
    return {.RadioList = Radios::Create(),
            .EnergySaver = [] { return EnergySaverMonitor::Create(); },
            .AirplaneModeOn = &SystemSwitches::AirplaneModeOn,
            .LiveCaptionsProcesses = &SystemSwitches::LiveCaptionsProcesses,
            .ToggleLiveCaptions = &SystemSwitches::ToggleLiveCaptions,
            .OpenPage =
                [](const QString& uri) {
                    return ShellOpen::Open({uri, {}, {}});
                }};
}

QuickActionsService::QuickActionsService(System system) : system_(std::move(system)) {}

QuickActionsService& QuickActionsService::Instance()
{
    // Created on first use and never deleted, so no destructor runs while the process shuts down.
    static QuickActionsService* service = new QuickActionsService(System::Real());
    return *service;
}

bool QuickActionsService::IsOn(QuickAction action) const
{
    const auto found = state_.find(action);
    return found != state_.end() && found->second;
}

void QuickActionsService::Refresh()
{
    if (!started_) {
        // Set before the attempt, so that a monitor that cannot be created is tried and logged
        // only once. The pointer then stays null, and the energy saver counts as off.
        started_ = true;
        try {
            energySaver_ = system_.EnergySaver();
            connect(energySaver_.get(), &EnergySaverMonitor::Changed, this, [this] { ReadEvents(); });
            // Its state is still read by each refresh.
            if (const QString failure = energySaver_->EventsFailure(); !failure.isEmpty())
                Log::Info("quick actions: no energy saver events: " + failure);
        } catch (const std::exception& error) {
            Log::Info("quick actions: no energy saver events: " + QString::fromUtf8(error.what()));
        }
    }
    // The flag is cleared only at the end of the chain, after the radios and then the system have
    // been read. Both steps call back on failure too; a path that did not would leave all later
    // refreshes ignored. The reads started by Run do not use this flag.
    if (refreshing_)
        return;
    refreshing_ = true;
    ReadRadios([this] { ReadSystem([this] { refreshing_ = false; }); });
}

void QuickActionsService::ReadRadios(std::function<void()> done)
{
    system_.RadioList->GetRadios(
        *this,
        [this, done](std::vector<std::shared_ptr<Radio>> radios) {
            // Clearing the map need not destroy the radios, since a switch under way holds its own
            // pointers to them. Without the disconnect, a replaced radio could go on raising
            // events here.
            for (const auto& [kind, list] : radios_)
                for (const auto& radio : list)
                    radio->disconnect(this);
            radios_.clear();
            for (auto& radio : radios) {
                connect(radio.get(), &Radio::StateChanged, this, [this] { ReadEvents(); });
                // One kind can have several radios, so each kind keeps a list.
                radios_[radio->Kind()].push_back(std::move(radio));
            }
            done();
        },
        [done](const QString& message) {
            // The earlier list is kept when the radios cannot be read, and the caller still goes
            // on.
            Log::Info("quick actions: radios unavailable: " + message);
            done();
        });
}

bool QuickActionsService::RadioOn(RadioKind kind) const
{
    const auto found = radios_.find(kind);
    if (found == radios_.end())
        return false;
    // One radio that is on makes the whole kind count as on; a kind without radios counts as off.
    return std::ranges::any_of(found->second,
                               [](const auto& radio) { return radio->State() == RadioState::On; });
}

bool QuickActionsService::EnergySaverOn() const
{
    try {
        return energySaver_ && energySaver_->IsOn();
    } catch (const std::exception&) {
        return false;
    }
}

void QuickActionsService::ReadEvents()
{
    // Covers only the three actions whose source is already at hand. The entries for airplane mode
    // and live captions are left as they were.
    Apply({{QuickAction::Wifi, RadioOn(RadioKind::WiFi)},
           {QuickAction::Bluetooth, RadioOn(RadioKind::Bluetooth)},
           {QuickAction::EnergySaver, EnergySaverOn()}});
}

void QuickActionsService::ReadSystem(std::function<void()> done)
{
    ReadEvents();
    // The two functions are copied into the job, so that it does not touch the service away from
    // the UI thread.
    RunInBackground(
        *this,
        [airplane = system_.AirplaneModeOn, captions = system_.LiveCaptionsProcesses] {
            // Each read that fails counts as off.
            std::pair<bool, bool> values{false, false};
            // Each read has its own try block, so that a failing airplane mode read does not also
            // lose the live captions value.
            try {
                values.first = airplane();
            } catch (const std::exception&) {
            }
            try {
                values.second = captions() > 0;
            } catch (const std::exception&) {
            }
            return values;
        },
        [this, done](std::pair<bool, bool> values) {
            Apply({{QuickAction::AirplaneMode, values.first}, {QuickAction::LiveCaptions, values.second}});
            if (done)
                done();
        },
        [this, done](const std::exception&) {
            // The end is reported here as well, since Refresh waits for it to clear its flag. It
            // may be empty, as Run passes no callback.
            if (done)
                done();
        });
}

void QuickActionsService::Apply(const std::map<QuickAction, bool>& values)
{
    bool changed = false;
    for (const auto& [action, on] : values) {
        // Compared before it is overwritten, with a missing entry counting as off. On an empty
        // state, Wi-Fi on and Bluetooth off count as a change because of Wi-Fi alone.
        changed |= IsOn(action) != on;
        state_[action] = on;
    }
    // Raised once for the whole batch and after all values are stored, so a listener never sees
    // half of an update.
    if (changed)
        emit Changed();
}

void QuickActionsService::Run(QuickAction action)
{
    // For calls that report an error; a refusal arrives as false instead. Both end with the
    // settings page open and the switches read again.
    const auto failed = [this, action](const QString& message) {
        Fail(action, message);
        ReadSystem();
    };
    switch (QuickActions::Kind(action)) {
    case QuickActionKind::Radio:
        ToggleRadio(
            action == QuickAction::Wifi ? RadioKind::WiFi : RadioKind::Bluetooth,
            [this, action](bool switched) {
                if (!switched)
                    OpenSettings(action);
                ReadSystem();
            },
            failed);
        return;
    case QuickActionKind::LiveCaptions:
        ToggleLiveCaptions([this, action](bool toggled) {
            if (!toggled)
                OpenSettings(action);
            // The captions program needs a moment to start or close, so an immediate read could
            // still find the old state. With the default, the read follows 1.2 seconds later.
            After(*this, system_.CaptionsSettle, [this] { ReadSystem(); });
        });
        return;
    case QuickActionKind::Settings:
        OpenSettings(action);
        ReadSystem();
        return;
    }
}

void QuickActionsService::ToggleRadio(RadioKind kind, std::function<void(bool)> done,
                                      std::function<void(const QString&)> failed)
{
    // Runs either at once or after the radios have been read, which is why it looks the list up
    // again. If there is still no radio of the kind, it answers false, and Run opens the settings
    // page.
    const auto toggle = [this, kind, done, failed] {
        const auto found = radios_.find(kind);
        if (found == radios_.end() || found->second.empty())
            return done(false);
        system_.RadioList->RequestAccess(
            *this,
            [this, kind, done, failed](RadioAccess access) {
                if (access != RadioAccess::Allowed)
                    return done(false);
                // Decided once for all radios of the kind. With one on and one off the kind counts
                // as on, so both are set to off and end up alike.
                const RadioState target = RadioOn(kind) ? RadioState::Off : RadioState::On;
                // A copy of the list, because a refresh may replace radios_ while the answers are
                // still coming in.
                const auto radios = std::make_shared<std::vector<std::shared_ptr<Radio>>>(radios_[kind]);
                const auto allowed = std::make_shared<bool>(true);
                // Sets the radios one after another, each answer starting the next: two radios
                // give the calls 0, 1 and 2, the last of which finishes. The function holds a
                // pointer to itself, which keeps it alive between answers. It must therefore be
                // emptied at the end and on failure, or it would never be freed.
                const auto step = std::make_shared<std::function<void(std::size_t)>>();
                *step = [this, kind, target, radios, allowed, done, failed, step](std::size_t index) {
                    if (index == radios->size()) {
                        // Dropping the step ends this very function: what it needs is copied out first.
                        const bool ok = *allowed;
                        const auto finish = done;
                        Log::Info("quick action radio {0} -> {1}: {2}", NameOfKind(kind), NameOf(target),
                                  ok ? QStringLiteral("ok") : QStringLiteral("refused"));
                        const auto self = std::exchange(*step, nullptr);
                        return finish(ok);
                    }
                    (*radios)[index]->SetState(
                        target, *this,
                        [allowed, step, index](RadioAccess answer) {
                            *allowed = *allowed && answer == RadioAccess::Allowed;
                            // Empty once the run has finished or failed; an answer that comes
                            // after that is ignored.
                            if (*step)
                                (*step)(index + 1);
                        },
                        [step, failed](const QString& message) {
                            // An error, unlike a refusal, ends the run: the radios after this one
                            // are left alone. The function is dropped first, and only then is the
                            // caller told.
                            const auto self = std::exchange(*step, nullptr);
                            failed(message);
                        });
                };
                (*step)(0);
            },
            failed);
    };
    const auto found = radios_.find(kind);
    if (found == radios_.end() || found->second.empty())
        ReadRadios(toggle);
    else
        toggle();
}

void QuickActionsService::ToggleLiveCaptions(std::function<void(bool)> done)
{
    RunInBackground(
        *this,
        [toggle = system_.ToggleLiveCaptions] {
            // The exception is turned into false here, so the caller gets one kind of answer and
            // can open the settings page.
            try {
                toggle();
                return true;
            } catch (const std::exception& error) {
                Log::Info("quick action live captions failed: " + QString::fromUtf8(error.what()));
                return false;
            }
        },
        done);
}

void QuickActionsService::OpenSettings(QuickAction action)
{
    if (const std::optional<QString> failure = system_.OpenPage(QuickActions::SettingsUri(action)))
        Log::Info("quick action {0}: settings page failed: {1}", NameOf(action), *failure);
}

void QuickActionsService::Fail(QuickAction action, const QString& message)
{
    // Only logs and opens the page; reading the switches again is left to the caller.
    Log::Info("quick action {0} failed: {1}", NameOf(action), message);
    OpenSettings(action);
}

} // namespace VorleQuib
