/*
 * Keeps one entry per reported device id, fed by a classic and a low-energy watcher, and turns
 * changes of connection into the Bluetooth activity. A report runs through Upsert to Present,
 * which sets the current device, starts the phase clock and shows the activity; for a connection,
 * RefreshDetails then reads kind and battery and refines the current device. Each start and stop
 * of watching raises the generation number, and watcher signals and detail reads that carry an
 * older number are ignored. The settings decide whether watching runs, and StopWatching also takes
 * the shown device away.
 */
#include "VorleQuib.App/Features/LiveActivities/Bluetooth/BluetoothService.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Timer.h"

namespace VorleQuib {
namespace {

/// One detail refresh: the class of device, the wait, the battery. Its reads and its wait go with it.
class DetailRead final : public QObject {
public:
    using QObject::QObject;
    std::optional<BluetoothDeviceKind> Kind;
    std::optional<int> Level;
};

bool IsRunning(BluetoothWatcherStatus status)
{
    return status == BluetoothWatcherStatus::Started || status == BluetoothWatcherStatus::EnumerationCompleted;
}

} // namespace

BluetoothService::BluetoothService(std::unique_ptr<BluetoothDevices> devices, ActiveLiveActivities& active,
                                   const ILiveActivitySettingsSource& settings, std::function<double()> clock)
    : devices_(std::move(devices)), active_(active), settings_(settings), clock_(std::move(clock))
{
    connect(&phase_, &PhaseClock::PhaseChanged, this, &BluetoothService::OnPhaseChanged);
}

BluetoothService::~BluetoothService()
{
    // Does not go through StopWatching, so destruction neither hides the activity nor raises
    // Changed. Detail reads still in flight go with their parent.
    disconnect(settingsChanged_);
    watchers_.clear();
    reads_.reset();
}

void BluetoothService::Start()
{
    if (started_)
        return;
    started_ = true;
    settingsChanged_ =
        connect(&settings_, &ILiveActivitySettingsSource::Changed, this, &BluetoothService::ApplySettings);
    ApplySettings();
}

void BluetoothService::Stop()
{
    if (!started_)
        return;
    started_ = false;
    disconnect(settingsChanged_);
    StopWatching();
}

bool BluetoothService::IsWanted() const
{
    const LiveActivitiesSettings activities = settings_.LiveActivities();
    return activities.Enabled &&
           std::ranges::find(activities.EnabledLiveActivities, LiveActivity::BluetoothDevice) !=
               activities.EnabledLiveActivities.end() &&
           settings_.Bluetooth().ShowConnectionNotifications;
}

void BluetoothService::ApplySettings()
{
    if (IsWanted())
        StartWatching();
    else
        StopWatching();
}

void BluetoothService::StartWatching()
{
    if (!watchers_.empty())
        return;
    ++generation_;
    gate_.Clear();
    // Must exist before a watcher starts, since a connection report leads to RefreshDetails, which
    // hangs its read on this parent.
    reads_ = std::make_unique<QObject>();
    try {
        AddWatcher(BluetoothTransport::Classic);
        AddWatcher(BluetoothTransport::LowEnergy);
    } catch (const std::exception& error) {
        Log::Info("bluetooth: cannot watch devices: {0}", QString::fromUtf8(error.what()));
        // Both transports are watched or neither: if the second watcher fails, the first is
        // stopped too.
        StopWatching();
    }
}

void BluetoothService::AddWatcher(BluetoothTransport transport)
{
    auto watcher = devices_->CreateWatcher(transport);
    const bool lowEnergy = transport == BluetoothTransport::LowEnergy;
    // Copied into the handlers, so a signal that arrives after a stop or a restart no longer
    // matches and is dropped.
    const std::uint64_t generation = generation_;
    auto* raw = watcher.get();
    connect(raw, &BluetoothDeviceWatcher::Added, this, [this, generation, lowEnergy](const auto& report) {
        if (generation == generation_)
            Upsert(report, true, lowEnergy);
    });
    connect(raw, &BluetoothDeviceWatcher::Updated, this, [this, generation, lowEnergy](const auto& report) {
        if (generation == generation_)
            Upsert(report, false, lowEnergy);
    });
    connect(raw, &BluetoothDeviceWatcher::Removed, this, [this, generation](const QString& id) {
        if (generation == generation_)
            entries_.erase(id);
    });
    connect(raw, &BluetoothDeviceWatcher::EnumerationCompleted, this, [this, generation] {
        if (generation == generation_)
            pendingEnumerations_ = std::max(0, pendingEnumerations_ - 1);
    });
    // Counted before Start, so an enumeration that completes at once finds its own count to take
    // off. The watcher is also stored first, so that StopWatching can reach it if Start throws.
    ++pendingEnumerations_;
    watchers_.push_back(std::move(watcher));
    raw->Start();
}

void BluetoothService::StopWatching()
{
    // Raised before the watchers stop, so that whatever they still report is ignored.
    ++generation_;
    for (const auto& watcher : watchers_) {
        try {
            if (IsRunning(watcher->Status()))
                watcher->Stop();
        } catch (const std::exception& error) {
            Log::Info("bluetooth: watcher stop failed: {0}", QString::fromUtf8(error.what()));
        }
    }
    watchers_.clear();
    entries_.clear();
    pendingEnumerations_ = 0;
    reads_.reset();
    lastReading_.reset();
    phase_.Cancel();
    if (current_) {
        current_.reset();
        active_.Hide(LiveActivity::BluetoothDevice);
        emit Changed();
    }
}

void BluetoothService::Upsert(const BluetoothDeviceReport& report, bool named, bool lowEnergy)
{
    auto found = entries_.find(report.Id);
    const bool isNew = found == entries_.end();
    if (isNew)
        found = entries_.emplace(report.Id, Entry{report.Id, {}, {}, lowEnergy, false, std::nullopt}).first;
    Entry& entry = found->second;
    // Only an Added report may set the name, and a blank one never replaces a name already known.
    if (named && !report.Name.trimmed().isEmpty())
        entry.Name = report.Name;
    if (report.Address)
        entry.Address = *report.Address;
    if (report.ContainerId)
        entry.ContainerId = report.ContainerId;
    if (!report.IsConnected)
        return;
    // A new entry starts as disconnected, so a device first reported as connected counts as
    // changed. It is announced only when no enumeration is pending, while a device already known
    // is announced even during one; a device first reported as disconnected stays silent.
    const bool changed = *report.IsConnected != entry.IsConnected;
    entry.IsConnected = *report.IsConnected;
    // What is connected when watching starts is learned silently; only a change afterwards is news.
    if (changed && (!isNew || pendingEnumerations_ == 0))
        Present(entry, entry.IsConnected);
}

void BluetoothService::Present(const Entry& entry, bool connected)
{
    if (!IsWanted())
        return;
    const double now = clock_();
    BluetoothDeviceSnapshot snapshot;
    snapshot.Id = BluetoothDeviceClassifier::StableId(entry.Name, entry.Address, entry.Id);
    snapshot.Name = entry.Name;
    snapshot.Address = entry.Address;
    // Class 0 leaves the name as the only hint here; the real class of a classic device is read
    // later in RefreshDetails.
    snapshot.Kind = BluetoothDeviceClassifier::Kind(entry.Name, 0);
    snapshot.ConnectionState =
        connected ? BluetoothConnectionState::Connected : BluetoothConnectionState::Disconnected;
    snapshot.Timestamp = now;
    // The last reading of the same device stands until a fresh one comes, but only for a connection: a device
    // that went has no battery to show.
    if (connected && lastReading_ && BluetoothDeviceClassifier::SameDevice(*lastReading_, snapshot))
        snapshot.BatteryLevel = lastReading_->BatteryLevel;
    if (!gate_.ShouldPresent(snapshot, now))
        return;
    Log::Info("bluetooth: {0} {1} ({2})", NameOf(snapshot.ConnectionState), snapshot.DisplayName(),
              NameOf(snapshot.Kind));
    // Set before the clock and the activity start, so that whoever reacts to either already reads
    // the new device from Current.
    current_ = snapshot;
    active_.ReleaseHeldBack();
    ActivityTimeline timeline;
    if (connected) {
        timeline.Start = Seconds(4);
        timeline.CompactDuration = Seconds(2);
    } else {
        timeline.Start = Seconds(2.5);
    }
    phase_.Start(timeline);
    active_.Show(LiveActivity::BluetoothDevice);
    emit Changed();
    if (connected)
        RefreshDetails(entry, snapshot.Id);
}

void BluetoothService::OnPhaseChanged()
{
    if (phase_.Phase() == ActivityPhase::Gone)
        active_.RemoveHoldingOthers(LiveActivity::BluetoothDevice, Seconds(1.3), clock_());
    emit Changed();
}

// The steps are built back to front as closures, each calling the next: class of device (classic
// only), a wait of 1.5 s, the GATT battery level (low energy only), the container's level if none
// was found, then apply. The entry is captured by value because the map may drop it meanwhile. One
// error ends the whole chain and keeps the current device as it is.
void BluetoothService::RefreshDetails(const Entry& entry, const QString& snapshotId)
{
    auto* read = new DetailRead(reads_.get());
    const std::uint64_t generation = generation_;
    const auto failed = [read, name = entry.Name](const QString& message) {
        Log::Info("bluetooth: details failed for {0}: {1}", name, message);
        read->deleteLater();
    };
    const auto apply = [this, read, generation, snapshotId] {
        // Deleted later, not at once, because this can run inside a callback of the read itself.
        read->deleteLater();
        // Late reads only ever refine the connection they were made for.
        if (generation != generation_ || !current_ || current_->Id != snapshotId || !current_->IsConnected())
            return;
        // A missing level keeps the one carried over. The kind changes only from Generic, so a
        // kind told by the name wins over the class.
        BluetoothDeviceSnapshot next =
            current_->WithBatteryLevel(read->Level ? read->Level : current_->BatteryLevel);
        if (read->Kind && current_->Kind == BluetoothDeviceKind::Generic)
            next.Kind = *read->Kind;
        if (next.BatteryLevel)
            lastReading_ = next;
        if (next != *current_) {
            current_ = next;
            emit Changed();
        }
    };
    const auto container = [this, read, entry, apply, failed] {
        if (read->Level || !entry.ContainerId)
            return apply();
        devices_->ReadContainerBatteryLevel(
            *read, *entry.ContainerId,
            [read, apply](std::optional<std::int64_t> level) {
                if (level)
                    read->Level = int(std::clamp<std::int64_t>(*level, 0, 100));
                apply();
            },
            failed);
    };
    const auto battery = [this, read, entry, container, failed] {
        if (!entry.IsLowEnergy)
            return container();
        devices_->ReadGattBatteryLevel(
            *read, entry.Id,
            [read, container](std::optional<std::uint8_t> level) {
                if (level)
                    read->Level = std::min(int(*level), 100);
                container();
            },
            failed);
    };
    const auto wait = [read, battery] { After(*read, DetailsDelay, battery); };
    if (entry.IsLowEnergy)
        return wait();
    devices_->ReadClassOfDevice(
        *read, entry.Id,
        [read, wait, name = entry.Name](std::optional<std::uint32_t> classOfDevice) {
            if (classOfDevice)
                read->Kind = BluetoothDeviceClassifier::Kind(name, *classOfDevice);
            wait();
        },
        failed);
}

} // namespace VorleQuib
