/*
 * Passes the events of a WinRT DeviceWatcher on as the signals of BluetoothDeviceWatcher. Start
 * subscribes to the four events and then starts the system's watcher; Stop drops the subscriptions
 * first and then stops it. Device details go through ReportOf, which reads them from the event's
 * property map, while a removal carries the id alone. Failures in Start and Stop are thrown,
 * whereas Status answers Aborted when it can't ask.
 */
#include "VorleQuib.Platform/Bluetooth/Windows/BluetoothWatcher.h"

#include "VorleQuib.Platform/Bluetooth/Windows/BluetoothProperties.h"
#include "VorleQuib.Platform/WinRT/Events.h"

namespace VorleQuib::WinRT::Bluetooth {
namespace {

// Properties that are missing or of another type stay empty in the report, so an empty IsConnected
// means that nothing was said, not that the device is disconnected. A null map is allowed and
// leaves the three of them empty.
BluetoothDeviceReport ReportOf(QString id, QString name, PropertyMap* properties)
{
    BluetoothDeviceReport report;
    report.Id = std::move(id);
    report.Name = std::move(name);
    report.Address = TextOf(properties, AddressKey);
    report.IsConnected = BooleanOf(properties, IsConnectedKey);
    report.ContainerId = GuidOf(properties, ContainerKey);
    return report;
}

class Watcher final : public BluetoothDeviceWatcher {
public:
    explicit Watcher(ComPtr<DeviceWatcher> watcher) : watcher_(std::move(watcher)) {}

    void Start() override
    {
        const auto& iids = Iids::Get();
        auto* watcher = watcher_.Get();
        // The handlers go in before the watcher starts, since devices found right after the start
        // could otherwise go unreported.
        added_ = Subscribe<DeviceWatcher, DeviceInformation>(
            *this, iids.AddedHandler,
            [watcher](Unknown* handler, EventToken* token) { return watcher->add_Added(handler, token); },
            [watcher](EventToken token) { return watcher->remove_Added(token); },
            [this](const ComPtr<DeviceWatcher>&, const ComPtr<DeviceInformation>& device) { OnAdded(device); });
        updated_ = Subscribe<DeviceWatcher, DeviceInformationUpdate>(
            *this, iids.UpdatedHandler,
            [watcher](Unknown* handler, EventToken* token) { return watcher->add_Updated(handler, token); },
            [watcher](EventToken token) { return watcher->remove_Updated(token); },
            [this](const ComPtr<DeviceWatcher>&, const ComPtr<DeviceInformationUpdate>& update) {
                OnUpdated(update);
            });
        // Removed shares the handler interface id of Updated because both events deliver a
        // DeviceInformationUpdate.
        removed_ = Subscribe<DeviceWatcher, DeviceInformationUpdate>(
            *this, iids.UpdatedHandler,
            [watcher](Unknown* handler, EventToken* token) { return watcher->add_Removed(handler, token); },
            [watcher](EventToken token) { return watcher->remove_Removed(token); },
            [this](const ComPtr<DeviceWatcher>&, const ComPtr<DeviceInformationUpdate>& update) {
                OnRemoved(update);
            });
        completed_ = Subscribe<DeviceWatcher, Inspectable>(
            *this, iids.CompletedHandler,
            [watcher](Unknown* handler, EventToken* token) {
                return watcher->add_EnumerationCompleted(handler, token);
            },
            [watcher](EventToken token) { return watcher->remove_EnumerationCompleted(token); },
            [this](const ComPtr<DeviceWatcher>&, const ComPtr<Inspectable>&) { emit EnumerationCompleted(); });
        // One missing subscription is enough to give up: the others are dropped too, and the
        // caller gets an exception instead of partial events.
        if (!added_.IsActive() || !updated_.IsActive() || !removed_.IsActive() || !completed_.IsActive()) {
            Unsubscribe();
            Throw("DeviceWatcher events", Results::Fail);
        }
        if (const Hresult started = watcher_->Start(); !Succeeded(started)) {
            Unsubscribe();
            Throw("DeviceWatcher.Start", started);
        }
    }

    void Stop() override
    {
        // Handlers go first, and stay detached even when the Stop call below fails and throws.
        Unsubscribe();
        if (const Hresult stopped = watcher_->Stop(); !Succeeded(stopped))
            Throw("DeviceWatcher.Stop", stopped);
    }

    BluetoothWatcherStatus Status() const override
    {
        DeviceWatcherStatus status = DeviceWatcherStatus::Aborted;
        if (!Succeeded(watcher_->get_Status(&status)))
            return BluetoothWatcherStatus::Aborted;
        // Values outside the listed ones drop out of the switch and read as Aborted too.
        switch (status) {
        case DeviceWatcherStatus::Created: return BluetoothWatcherStatus::Created;
        case DeviceWatcherStatus::Started: return BluetoothWatcherStatus::Started;
        case DeviceWatcherStatus::EnumerationCompleted: return BluetoothWatcherStatus::EnumerationCompleted;
        case DeviceWatcherStatus::Stopping: return BluetoothWatcherStatus::Stopping;
        case DeviceWatcherStatus::Stopped: return BluetoothWatcherStatus::Stopped;
        case DeviceWatcherStatus::Aborted: break;
        }
        return BluetoothWatcherStatus::Aborted;
    }

private:
    void OnAdded(const ComPtr<DeviceInformation>& device)
    {
        if (!device)
            return;
        String id = nullptr;
        String name = nullptr;
        device->get_Id(&id);
        device->get_Name(&name);
        QString text = Take(id);
        // The temporary property map lives until the end of this full expression, long enough for
        // ReportOf to read through its raw pointer.
        emit Added(ReportOf(std::move(text), Take(name), PropertiesOf(*device).Get()));
    }

    void OnUpdated(const ComPtr<DeviceInformationUpdate>& update)
    {
        if (!update)
            return;
        String id = nullptr;
        update->get_Id(&id);
        // An update is reported without a name, so the receiver must not take the empty one for a
        // rename.
        emit Updated(ReportOf(Take(id), QString(), PropertiesOf(*update).Get()));
    }

    void OnRemoved(const ComPtr<DeviceInformationUpdate>& update)
    {
        if (!update)
            return;
        String id = nullptr;
        update->get_Id(&id);
        emit Removed(Take(id));
    }

    void Unsubscribe()
    {
        added_.Reset();
        updated_.Reset();
        removed_.Reset();
        completed_.Reset();
    }

    // Declared before the subscriptions, so destroyed after them: their removal lambdas hold the
    // raw pointer that this member keeps alive.
    ComPtr<DeviceWatcher> watcher_;
    EventSubscription added_;
    EventSubscription updated_;
    EventSubscription removed_;
    EventSubscription completed_;
};

} // namespace

std::unique_ptr<BluetoothDeviceWatcher> WatchDevices(ComPtr<DeviceWatcher> watcher)
{
    return std::make_unique<Watcher>(std::move(watcher));
}

} // namespace VorleQuib::WinRT::Bluetooth
