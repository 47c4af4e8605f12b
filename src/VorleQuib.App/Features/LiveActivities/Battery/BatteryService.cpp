/*
 * Watches the battery and decides when the pill announces it. Readings and option changes go to
 * the policy, whose decision Apply turns into a phase clock and an entry among the active live
 * activities. The clock then drives the announcement to its end, and Changed tells the views to
 * read the service again. Start and Stop bracket all of this.
 */
#include "VorleQuib.App/Features/LiveActivities/Battery/BatteryService.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/LiveActivities/ActiveLiveActivities.h"
#include "VorleQuib.Core/LiveActivities/LiveActivitySettingsSource.h"
#include "VorleQuib.Platform/Battery/BatteryMonitor.h"

#include <algorithm>

namespace VorleQuib {
namespace {

constexpr Seconds QuietStart = 2s;
constexpr Seconds HoldOthers = 1.3s;
constexpr Seconds TwoDays = 48h;

} // namespace

// A battery that is not present gives an empty result, the same as a failed read.
BatteryInterpretation BatteryInterpretation::Of(const BatteryReading& reading)
{
    if (reading.State == BatteryState::NotPresent)
        return {};
    BatteryStatus status;
    status.Percent = std::clamp(reading.ChargePercent, 0, 100);
    status.PluggedIn = reading.Supply != PowerSupplyState::NotPresent;
    status.IsCharging = reading.State == BatteryState::Charging;
    // Time left is kept only on battery power and strictly between zero and 48 hours. The division
    // drops part minutes: 5399 s gives 89.
    if (!status.PluggedIn && reading.DischargeTime && *reading.DischargeTime > Seconds(0) &&
        *reading.DischargeTime < TwoDays)
        status.MinutesLeft = std::int32_t(reading.DischargeTime->count() / 60);
    // From 95 percent on, a plugged-in battery that has stopped charging counts as full; at 94 it
    // does not.
    const bool full = status.PluggedIn && reading.State == BatteryState::Idle && status.Percent > 94;
    return {status, full};
}

BatteryService::BatteryService(ActiveLiveActivities& active, const ILiveActivitySettingsSource& settings,
                               std::function<double()> now, std::unique_ptr<BatteryMonitor> monitor)
    : active_(active), settings_(settings), now_(std::move(now)), monitor_(std::move(monitor)),
      options_(settings.Battery())
{
    connect(&clock_, &PhaseClock::PhaseChanged, this, &BatteryService::OnPhaseChanged);
}

BatteryService::~BatteryService()
{
    Stop();
}

void BatteryService::Start()
{
    if (started_)
        return;
    started_ = true;
    // Queued, so Refresh runs from the event loop and not inside the monitor's signal. A call
    // already queued can arrive after Stop, which is why Refresh checks started_.
    if (monitor_)
        connections_.push_back(connect(monitor_.get(), &BatteryMonitor::Changed, this, &BatteryService::Refresh,
                                       Qt::QueuedConnection));
    connections_.push_back(
        connect(&settings_, &ILiveActivitySettingsSource::Changed, this, &BatteryService::OnOptionsChanged));
    Refresh();
    startup_.Start(QuietStart, [this] {
        silent_ = false;
        Refresh();
    });
}

void BatteryService::Stop()
{
    if (!started_)
        return;
    started_ = false;
    for (const auto& connection : connections_)
        disconnect(connection);
    connections_.clear();
    startup_.Stop();
    clock_.Cancel();
    active_.Hide(LiveActivity::BatteryVisualizer);
}

void BatteryService::Refresh()
{
    if (!started_)
        return;
    const std::optional<BatteryStatus> previous = status_;
    BatteryInterpretation reading;
    try {
        reading = monitor_ ? BatteryInterpretation::Of(monitor_->Read()) : BatteryInterpretation{};
    } catch (const std::exception& error) {
        Log::Info("battery: read failed: {0}", error.what());
    }
    status_ = reading.Status;
    full_ = reading.Full;
    // The policy gets the silent flag too, so readings before QuietStart has passed are marked as
    // such.
    Apply(policy_.Refresh(status_, full_, settings_.Battery(), silent_));
    if (status_ != previous)
        emit Changed();
}

void BatteryService::OnOptionsChanged()
{
    const BatteryLiveActivitySettings options = settings_.Battery();
    // The source's signal does not say what changed, so the battery options are compared with the
    // last ones seen.
    if (options == options_)
        return;
    options_ = options;
    Apply(policy_.SettingsChanged(status_, options_, silent_));
}

void BatteryService::Apply(const BatteryDecision& decision)
{
    switch (decision.Kind) {
    case BatteryDecisionKind::None: return;
    case BatteryDecisionKind::Show:
        // Stored before the clock starts, so that views updated by a phase change read the new
        // event.
        event_ = decision.Event;
        active_.ReleaseHeldBack();
        clock_.Start(decision.Timeline());
        active_.Show(LiveActivity::BatteryVisualizer);
        break;
    case BatteryDecisionKind::Hide:
        clock_.Cancel();
        active_.Hide(LiveActivity::BatteryVisualizer);
        break;
    }
    emit Changed();
}

void BatteryService::OnPhaseChanged()
{
    // The pill closes fully before whatever waits behind the announcement grows again.
    if (clock_.Phase() == ActivityPhase::Gone)
        active_.RemoveHoldingOthers(LiveActivity::BatteryVisualizer, HoldOthers, now_());
    emit Changed();
}

} // namespace VorleQuib
