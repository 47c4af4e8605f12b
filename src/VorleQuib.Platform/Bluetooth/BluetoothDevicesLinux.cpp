/*
 * Answers questions about paired Bluetooth devices from BlueZ's object tree. BlueZWatcher
 * subscribes to the bus signals first, then lists the objects, and keeps the merged properties of
 * each device to decide between Added, Updated and Removed. The one-off reads of BlueZDevices keep
 * no state: each lists the objects again and picks its answer out of the result, and the GATT read
 * then goes on to ask the device itself. Pending calls belong to the caller's `owner`, so their
 * callbacks end with it.
 */
#include "VorleQuib.Platform/Bluetooth/BluetoothDevices.h"

#include "VorleQuib.Core/Basics/Log.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <map>

// BlueZ on the system bus. A device is one object there, whatever its transports; one that reports a class of
// device speaks classic Bluetooth, one without only Low Energy. The object's path is what the other system
// calls its container, so the container's id is made from the path.
namespace VorleQuib {
namespace {

using InterfaceMap = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;

const QString Service = QStringLiteral("org.bluez");
const QString DeviceInterface = QStringLiteral("org.bluez.Device1");
const QString BatteryInterface = QStringLiteral("org.bluez.Battery1");
const QString GattServiceInterface = QStringLiteral("org.bluez.GattService1");
const QString GattCharacteristicInterface = QStringLiteral("org.bluez.GattCharacteristic1");
const QString ObjectManagerInterface = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// Both UUIDs are compared with text put in lower case, so they must stay in lower case here.
const QString BatteryServiceUuid = QStringLiteral("0000180f-0000-1000-8000-00805f9b34fb");
const QString BatteryLevelUuid = QStringLiteral("00002a19-0000-1000-8000-00805f9b34fb");

/// The namespace of the container ids made from object paths.
const Guid ContainerNamespace = Guid("{6b0f3c52-2d7e-4f0e-9a3c-9f1d6f1c2a71}");

void RegisterTypes()
{
    // A static local runs its initialiser once, however often this is called. QtDBus can turn a
    // reply into these nested maps only after the types are registered, so ListObjects calls this
    // before it asks.
    static const bool registered = [] {
        qDBusRegisterMetaType<InterfaceMap>();
        qDBusRegisterMetaType<ManagedObjects>();
        return true;
    }();
    (void)registered;
}

QDBusConnection Bus()
{
    return QDBusConnection::systemBus();
}

Guid ContainerOf(const QString& path)
{
    // A version 5 UUID depends only on the namespace and the name, so one path gives the same id
    // in each call and each run. It cannot be turned back into the path; a search by container has
    // to hash the paths and compare. Changing the namespace changes every id.
    return QUuid::createUuidV5(ContainerNamespace, path);
}

bool IsLowEnergy(const QVariantMap& device)
{
    // Judged by the absence of a property, so this needs the device's full properties. A map of
    // changes alone, which seldom carries Class, would make a classic device look like Low Energy.
    return !device.contains(QStringLiteral("Class"));
}

// With `whole` false, `properties` holds only what changed: the name stays empty and the container
// absent, and Address and Connected are filled in only if they are in the map. That keeps "not
// reported" apart from "false".
BluetoothDeviceReport ReportOf(const QString& path, const QVariantMap& properties, bool whole)
{
    BluetoothDeviceReport report;
    report.Id = path;
    if (whole) {
        report.Name =
            properties.value(QStringLiteral("Alias"), properties.value(QStringLiteral("Name"))).toString();
        report.ContainerId = ContainerOf(path);
    }
    if (const auto address = properties.find(QStringLiteral("Address")); address != properties.end())
        report.Address = address->toString();
    if (const auto connected = properties.find(QStringLiteral("Connected")); connected != properties.end())
        report.IsConnected = connected->toBool();
    return report;
}

/// Calls `method` of the object manager and hands its objects on, on a later turn while `owner` lives.
void ListObjects(QObject& owner, std::function<void(const ManagedObjects&)> done,
                 BluetoothDevices::Failed failed)
{
    RegisterTypes();
    const QDBusMessage call = QDBusMessage::createMethodCall(Service, QStringLiteral("/"),
                                                             ObjectManagerInterface, "GetManagedObjects");
    // The pending call is a child of `owner` and also the context of its own connection.
    // Destroying the owner destroys it, and neither `done` nor `failed` is called.
    auto* watcher = new QDBusPendingCallWatcher(Bus().asyncCall(call), &owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [done = std::move(done), failed = std::move(failed)](QDBusPendingCallWatcher* finished) {
                         // Deleted later because this runs inside the object's own signal.
                         finished->deleteLater();
                         const QDBusPendingReply<ManagedObjects> reply = *finished;
                         if (reply.isError()) {
                             // `failed` may be empty, but `done` is called unchecked and must not
                             // be.
                             if (failed)
                                 failed(reply.error().message());
                             return;
                         }
                         done(reply.value());
                     });
}

// Holds one transport's view of the bus. Signals and the first listing both end in Learn or
// Forget, which alone raise Added and Removed, so a device that arrives by both ways is reported
// once.
class BlueZWatcher final : public BluetoothDeviceWatcher {
    Q_OBJECT
public:
    explicit BlueZWatcher(BluetoothTransport transport) : transport_(transport) {}
    ~BlueZWatcher() override { Disconnect(); }

    void Start() override
    {
        // A second Start while watching is ignored; it would otherwise subscribe and list twice.
        if (status_ == BluetoothWatcherStatus::Started ||
            status_ == BluetoothWatcherStatus::EnumerationCompleted)
            return;
        RegisterTypes();
        QDBusConnection bus = Bus();
        if (!bus.isConnected())
            throw BluetoothError(bus.lastError().message().toStdString());
        // The empty path matches every object of the service, so one subscription to each signal
        // covers devices that do not exist yet.
        const bool connected =
            bus.connect(Service, QString(), ObjectManagerInterface, QStringLiteral("InterfacesAdded"), this,
                        SLOT(OnInterfacesAdded(QDBusMessage))) &&
            bus.connect(Service, QString(), ObjectManagerInterface, QStringLiteral("InterfacesRemoved"), this,
                        SLOT(OnInterfacesRemoved(QDBusMessage))) &&
            bus.connect(Service, QString(), PropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                        SLOT(OnPropertiesChanged(QDBusMessage)));
        if (!connected) {
            Disconnect();
            throw BluetoothError(bus.lastError().message().toStdString());
        }
        subscribed_ = true;
        // Set before the listing is asked for, because the slots drop signals unless the watcher
        // counts as started. With the subscriptions already in place, a device that appears while
        // the listing is under way is not missed.
        status_ = BluetoothWatcherStatus::Started;
        ListObjects(
            *this, [this](const ManagedObjects& objects) { Enumerate(objects); },
            [this](const QString& message) {
                // Without the service there is nothing paired yet; devices still come once it starts.
                Log::Info("bluetooth: cannot list devices: {0}", message);
                // A failed listing completes the enumeration as well, so listeners waiting for
                // EnumerationCompleted are not left hanging.
                Complete();
            });
    }

    void Stop() override
    {
        Disconnect();
        // Forgets what was reported without raising Removed, so that a later Start raises Added
        // again for the devices it finds.
        devices_.clear();
        status_ = BluetoothWatcherStatus::Stopped;
    }

    BluetoothWatcherStatus Status() const override { return status_; }

private slots:
    void OnInterfacesAdded(const QDBusMessage& message)
    {
        if (!Watching() || message.arguments().size() < 2)
            return;
        const QString path = message.arguments().at(0).value<QDBusObjectPath>().path();
        // The nested map arrives still in its marshalled form, so it is cast rather than read as a
        // plain variant.
        const auto interfaces = qdbus_cast<InterfaceMap>(message.arguments().at(1));
        // Objects of other kinds, such as GATT services, are announced by the same signal and are
        // passed over here.
        if (const auto device = interfaces.find(DeviceInterface); device != interfaces.end())
            Learn(path, device.value(), true);
    }

    void OnInterfacesRemoved(const QDBusMessage& message)
    {
        if (!Watching() || message.arguments().size() < 2)
            return;
        const QString path = message.arguments().at(0).value<QDBusObjectPath>().path();
        // The signal lists the interfaces that went away. An object that loses only its battery
        // interface is still a device and stays known.
        if (message.arguments().at(1).toStringList().contains(DeviceInterface))
            Forget(path);
    }

    void OnPropertiesChanged(const QDBusMessage& message)
    {
        if (!Watching() || message.arguments().size() < 2 ||
            message.arguments().at(0).toString() != DeviceInterface)
            return;
        const QVariantMap changed = qdbus_cast<QVariantMap>(message.arguments().at(1));
        // The arguments carry no path; the object that sent the signal is known only from the
        // message.
        const QString path = message.path();
        const auto found = devices_.find(path);
        // A device not seen whole is ignored, since the changes alone do not tell its name or
        // transport.
        if (found == devices_.end())
            return;
        auto& known = found->second;
        const bool wasPaired = known.Paired && known.Reported;
        // Merged before anything is decided, so that the checks below see the device as it is now
        // and not just what changed.
        for (auto property = changed.begin(); property != changed.end(); ++property)
            known.Properties[property.key()] = property.value();
        // A device not yet reported may become reportable through this change: one known as
        // unpaired that sends Paired as true is raised as Added, not Updated.
        if (!wasPaired) {
            Learn(path, known.Properties, false);
            return;
        }
        // The bus object can outlast the pairing, so a lost pairing is raised as Removed here
        // without waiting for InterfacesRemoved.
        if (!known.Properties.value(QStringLiteral("Paired")).toBool()) {
            Forget(path);
            return;
        }
        BluetoothDeviceReport report = ReportOf(path, changed, false);
        // A change of Connected alone gives a report with IsConnected set and Address absent.
        // Changes to other properties are kept but raise nothing.
        if (report.Address || report.IsConnected)
            emit Updated(report);
    }

private:
    // What is known of one bus object, including devices that are unpaired or belong to the other
    // transport.
    struct Device {
        QVariantMap Properties;
        // Taken from Properties each time Learn runs.
        bool Paired = false;
        /// Reported as added by this watcher: paired, and of its transport.
        bool Reported = false;
    };

    bool Watching() const
    {
        return status_ == BluetoothWatcherStatus::Started ||
               status_ == BluetoothWatcherStatus::EnumerationCompleted;
    }

    bool Mine(const QVariantMap& properties) const
    {
        // Compares two yes-or-no answers. A device with a Class is not Low Energy, so for a
        // Classic watcher both sides are false and the device is its own; a LowEnergy watcher gets
        // false against true and leaves it.
        return IsLowEnergy(properties) == (transport_ == BluetoothTransport::LowEnergy);
    }

    void Enumerate(const ManagedObjects& objects)
    {
        for (auto object = objects.begin(); object != objects.end(); ++object) {
            if (const auto device = object.value().find(DeviceInterface); device != object.value().end())
                Learn(object.key().path(), device.value(), true);
        }
        // Comes after the loop so that Added has been raised for the paired devices found before
        // the enumeration is called complete.
        Complete();
    }

    void Complete()
    {
        // Leaves the status alone unless it is Started, so that completion is raised once for a
        // start.
        if (status_ != BluetoothWatcherStatus::Started)
            return;
        status_ = BluetoothWatcherStatus::EnumerationCompleted;
        emit EnumerationCompleted();
    }

    /// A device seen whole, or one whose properties changed before it was ours to report.
    void Learn(const QString& path, const QVariantMap& properties, bool replace)
    {
        auto& device = devices_[path];
        // With `replace` false, `properties` is this entry's own map, already merged by the
        // caller; the loop would write into the map it walks. With true, the new values overwrite
        // the old ones and keys not mentioned stay.
        if (replace) {
            for (auto property = properties.begin(); property != properties.end(); ++property)
                device.Properties[property.key()] = property.value();
        }
        device.Paired = device.Properties.value(QStringLiteral("Paired")).toBool();
        // The entry is kept even when nothing is raised, so that a later change to the pairing can
        // be judged against the full properties.
        if (device.Reported || !device.Paired || !Mine(device.Properties))
            return;
        // Marked before the signal goes out, so a second sighting, by listing or by signal, does
        // not raise Added again.
        device.Reported = true;
        emit Added(ReportOf(path, device.Properties, true));
    }

    void Forget(const QString& path)
    {
        const auto device = devices_.find(path);
        if (device == devices_.end())
            return;
        // Read before the erase, which invalidates the iterator. A device that was never reported
        // as added goes without a Removed.
        const bool reported = device->second.Reported;
        devices_.erase(device);
        if (reported)
            emit Removed(path);
    }

    void Disconnect()
    {
        // Makes a second call harmless, as when the destructor runs after Stop.
        if (!subscribed_)
            return;
        subscribed_ = false;
        QDBusConnection bus = Bus();
        // Service, path, interface, name and slot must match those given in Start, or the
        // subscription is not found and stays.
        bus.disconnect(Service, QString(), ObjectManagerInterface, QStringLiteral("InterfacesAdded"), this,
                       SLOT(OnInterfacesAdded(QDBusMessage)));
        bus.disconnect(Service, QString(), ObjectManagerInterface, QStringLiteral("InterfacesRemoved"), this,
                       SLOT(OnInterfacesRemoved(QDBusMessage)));
        bus.disconnect(Service, QString(), PropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                       SLOT(OnPropertiesChanged(QDBusMessage)));
    }

    const BluetoothTransport transport_;
    BluetoothWatcherStatus status_ = BluetoothWatcherStatus::Created;
    bool subscribed_ = false;
    // Keyed by object path, which is also the Id in the reports.
    std::map<QString, Device> devices_;
};

class BlueZDevices final : public BluetoothDevices {
public:
    std::unique_ptr<BluetoothDeviceWatcher> CreateWatcher(BluetoothTransport transport) override
    {
        // Tells the caller at once that there is no bus, before a watcher exists.
        if (!Bus().isConnected())
            throw BluetoothError("no system bus: " + Bus().lastError().message().toStdString());
        return std::make_unique<BlueZWatcher>(transport);
    }

    void ReadClassOfDevice(QObject& owner, const QString& id, Done<std::uint32_t> done, Failed failed) override
    {
        ListObjects(
            owner,
            [id, done = std::move(done)](const ManagedObjects& objects) {
                const auto object = objects.find(QDBusObjectPath(id));
                // A device that is gone and one without a Class, which is a Low Energy device,
                // both give nothing rather than a failure.
                if (object == objects.end() || !object->contains(DeviceInterface) ||
                    !object->value(DeviceInterface).contains(QStringLiteral("Class")))
                    return done(std::nullopt);
                done(object->value(DeviceInterface).value(QStringLiteral("Class")).toUInt());
            },
            std::move(failed));
    }

    void ReadGattBatteryLevel(QObject& owner, const QString& id, Done<std::uint8_t> done,
                              Failed failed) override
    {
        // Guards the owner for the second round of calls, which needs it again as a parent.
        QPointer<QObject> guard(&owner);
        ListObjects(
            owner,
            [guard, id, done, failed](const ManagedObjects& objects) {
                QStringList characteristics;
                // BlueZ links these objects by path: a service names its device, and a
                // characteristic names its service. The outer loop finds the device's battery
                // services and the inner one their level characteristics. Two such services give
                // two candidates, in path order.
                for (auto service = objects.begin(); service != objects.end(); ++service) {
                    const QVariantMap gatt = service->value(GattServiceInterface);
                    // An object that is not a service yields an empty map here and so an empty
                    // device path, which does not match the id.
                    if (gatt.value(QStringLiteral("Device")).value<QDBusObjectPath>().path() != id ||
                        gatt.value(QStringLiteral("UUID")).toString().toLower() != BatteryServiceUuid)
                        continue;
                    for (auto item = objects.begin(); item != objects.end(); ++item) {
                        const QVariantMap characteristic = item->value(GattCharacteristicInterface);
                        if (characteristic.value(QStringLiteral("Service")).value<QDBusObjectPath>() ==
                                service.key() &&
                            characteristic.value(QStringLiteral("UUID")).toString().toLower() ==
                                BatteryLevelUuid)
                            characteristics << item.key().path();
                    }
                }
                if (characteristics.isEmpty() || !guard)
                    return done(std::nullopt);
                ReadFirst(*guard, characteristics, done, failed);
            },
            failed);
    }

    void ReadContainerBatteryLevel(QObject& owner, const Guid& containerId, Done<std::int64_t> done,
                                   Failed failed) override
    {
        ListObjects(
            owner,
            [containerId, done = std::move(done)](const ManagedObjects& objects) {
                for (auto object = objects.begin(); object != objects.end(); ++object) {
                    // The id cannot be traced back to a path, so each object's path is hashed and
                    // compared.
                    if (ContainerOf(object.key().path()) != containerId || !object->contains(BatteryInterface))
                        continue;
                    bool whole = false;
                    const qlonglong level =
                        object->value(BatteryInterface).value(QStringLiteral("Percentage")).toLongLong(&whole);
                    // A percentage that is missing or cannot be converted leaves `whole` false,
                    // and the search goes on instead of answering 0.
                    if (whole)
                        return done(level);
                }
                done(std::nullopt);
            },
            std::move(failed));
    }

    void ReadDeviceBatteries(QObject& owner, Done<std::vector<DeviceBatteryEntry>> done, Failed failed,
                             std::function<void(const QString&)>) override
    {
        ListObjects(
            owner,
            [done = std::move(done)](const ManagedObjects& objects) {
                std::vector<DeviceBatteryEntry> entries;
                for (auto object = objects.begin(); object != objects.end(); ++object) {
                    // Needs both interfaces: one gives the level, the other the name and the
                    // connection.
                    if (!object->contains(BatteryInterface) || !object->contains(DeviceInterface))
                        continue;
                    const QVariantMap device = object->value(DeviceInterface);
                    const QVariant percentage =
                        object->value(BatteryInterface).value(QStringLiteral("Percentage"));
                    DeviceBatteryEntry entry;
                    entry.Id = object.key().path();
                    entry.Name =
                        device.value(QStringLiteral("Alias"), device.value(QStringLiteral("Name"))).toString();
                    // A missing percentage converts to 0, so the level means something only
                    // together with LevelIsInteger, which is false in that case.
                    entry.Level = percentage.toLongLong();
                    const int type = percentage.metaType().id();
                    entry.LevelIsInteger =
                        type == QMetaType::UChar || type == QMetaType::Int || type == QMetaType::UInt;
                    // The device's object is its container, named and connected as BlueZ says.
                    entry.Container = ContainerOf(entry.Id);
                    // Copied before the suffix is added below. With an icon of "audio-headset", a
                    // device called "Headset" gets the Name "Headset Audio" while ContainerName
                    // stays "Headset".
                    entry.ContainerName = entry.Name;
                    entry.ContainerConnected = device.value(QStringLiteral("Connected")).toBool();
                    // An audio device tells so by its icon; the rules read it from the device's own name.
                    if (device.value(QStringLiteral("Icon")).toString().startsWith(QLatin1String("audio-")))
                        entry.Name += QStringLiteral(" Audio");
                    entries.push_back(std::move(entry));
                }
                done(std::move(entries));
            },
            std::move(failed));
    }

private:
    /// Reads the characteristics in turn, from the device and not from BlueZ's cache, until one has a value.
    static void ReadFirst(QObject& owner, QStringList paths, Done<std::uint8_t> done, Failed failed)
    {
        // The list must not be empty, which both callers check. It is passed by value and gets
        // shorter with each round, so the chain of reads comes to an end.
        const QString path = paths.takeFirst();
        QDBusMessage call =
            QDBusMessage::createMethodCall(Service, path, GattCharacteristicInterface, "ReadValue");
        // ReadValue takes a map of options, which has to be sent even when it is empty.
        call << QVariantMap();
        auto* watcher = new QDBusPendingCallWatcher(Bus().asyncCall(call), &owner);
        QPointer<QObject> guard(&owner);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [guard, paths, done, failed](QDBusPendingCallWatcher* finished) {
                             finished->deleteLater();
                             const QDBusPendingReply<QByteArray> reply = *finished;
                             // The cast keeps the byte unsigned where char is signed: 0xC8 is 200,
                             // not -56. An empty value counts as no answer, like an error.
                             if (!reply.isError() && !reply.value().isEmpty())
                                 return done(std::uint8_t(reply.value().at(0)));
                             // When the last characteristic fails too, the answer is nothing and
                             // not a failure; `failed` reports only that the objects could not be
                             // listed.
                             if (paths.isEmpty() || !guard)
                                 return done(std::nullopt);
                             ReadFirst(*guard, paths, done, failed);
                         });
    }
};

} // namespace

std::unique_ptr<BluetoothDevices> BluetoothDevices::Create()
{
    // Does not touch the bus. A missing bus shows up later, as an exception from CreateWatcher or
    // through `failed` in the reads.
    return std::make_unique<BlueZDevices>();
}

} // namespace VorleQuib

#include "BluetoothDevicesLinux.moc"
