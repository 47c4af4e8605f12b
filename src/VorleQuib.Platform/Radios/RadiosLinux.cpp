// NetworkManager's wireless switch stands for the Wi-Fi radio, and every BlueZ adapter for a Bluetooth radio.
// Both are switched through their properties, which the system's policy may refuse; the desktop asks no
// consent of a program beforehand.

#include "VorleQuib.Platform/Radios/Radios.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>

namespace VorleQuib {
namespace {

const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");
// This name is the service and also the interface that holds the wireless properties, so it is
// passed in both roles below.
const QString NetworkManager = QStringLiteral("org.freedesktop.NetworkManager");
const QString NetworkManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString BlueZ = QStringLiteral("org.bluez");
const QString Adapter = QStringLiteral("org.bluez.Adapter1");
constexpr unsigned WiFiDeviceType = 2;

using InterfaceMap = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;

// Tells a policy refusal from other failures by the end of the error's name, since services put
// their own prefix before it: org.freedesktop.DBus.Error.AccessDenied matches by its last part.
// SetState reports a match as denied access and anything else as a failure.
bool IsRefusal(const QDBusError& error)
{
    const QString name = error.name();
    return name.endsWith(u".AccessDenied") || name.endsWith(u".PermissionDenied") ||
           name.endsWith(u".NotAuthorized") || name.endsWith(u".Failed.NotAuthorized");
}

/// A radio behind one boolean property of a service's object; `hardware` names the property that says the
/// switch is blocked below the system, when there is one.
class PropertyRadio final : public Radio {
    Q_OBJECT
public:
    PropertyRadio(RadioKind kind, QString service, QString path, QString interface, QString property,
                  QString hardware, const QVariantMap& values)
        : bus_(QDBusConnection::systemBus()), kind_(kind), service_(std::move(service)), path_(std::move(path)),
          interface_(std::move(interface)), property_(std::move(property)), hardware_(std::move(hardware))
    {
        // The values come from the query that found the radio, so State has an answer at once
        // without a further call.
        Take(values);
        // QtDBus finds the slot by this text at run time, so the signature must stay in step with
        // OnPropertiesChanged.
        bus_.connect(service_, path_, Properties, QStringLiteral("PropertiesChanged"), this,
                     SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList)));
    }

    RadioKind Kind() const override { return kind_; }

    // Combines the two stored properties. A hardware block wins over the software switch: on_ true
    // with hardwareOn_ false gives Disabled. A hardware value that was never received blocks
    // nothing.
    RadioState State() const override
    {
        if (!on_)
            return RadioState::Unknown;
        if (hardwareOn_ && !*hardwareOn_)
            return RadioState::Disabled;
        return *on_ ? RadioState::On : RadioState::Off;
    }

    // Writes the property and reports how the call ended. The stored state is not touched here; it
    // follows when the service announces the change, so State may still give the old value when
    // done runs.
    void SetState(RadioState target, QObject& owner, std::function<void(RadioAccess)> done,
                  Failed failed) override
    {
        QDBusMessage call = QDBusMessage::createMethodCall(service_, path_, Properties, QStringLiteral("Set"));
        // The property is boolean, so any target other than On is written as false. The inner
        // QDBusVariant is needed because Set takes its value as a D-Bus variant.
        call << interface_ << property_ << QVariant::fromValue(QDBusVariant(target == RadioState::On));
        // The watcher is a child of the owner, so it goes with the owner and no callback runs
        // afterwards, though the request has already been sent. The lambda holds nothing of this
        // radio, which may therefore be released before the answer.
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), &owner);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &owner,
                         [watcher, done = std::move(done), failed = std::move(failed)] {
                             watcher->deleteLater();
                             const QDBusPendingReply<> reply = *watcher;
                             if (!reply.isError())
                                 return done(RadioAccess::Allowed);
                             if (IsRefusal(reply.error()))
                                 return done(RadioAccess::DeniedBySystem);
                             failed(reply.error().message());
                         });
    }

private slots:
    void OnPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
    {
        // The object can announce changes of other interfaces at the same path, whose properties
        // do not belong to this radio.
        if (interface != interface_)
            return;
        // The combined state is compared, not the single property. Switching the software side
        // while the hardware is blocked stays Disabled on both sides and raises nothing.
        const RadioState before = State();
        Take(changed);
        if (State() != before)
            emit StateChanged();
    }

private:
    // Accepts full and partial maps alike: a property that is absent keeps its last value, which
    // matters for change signals.
    void Take(const QVariantMap& values)
    {
        if (const auto found = values.find(property_); found != values.end())
            on_ = found->toBool();
        if (const auto found = values.find(hardware_); !hardware_.isEmpty() && found != values.end())
            hardwareOn_ = found->toBool();
    }

    QDBusConnection bus_;
    RadioKind kind_;
    QString service_, path_, interface_, property_, hardware_;
    // Empty until the service has reported the property, which State gives as Unknown.
    std::optional<bool> on_;
    std::optional<bool> hardwareOn_;
};

// Finds the radios by asking both services at once, then looking for a Wi-Fi device among the
// network devices, and building the list when the last of these replies is in.
class DesktopRadios final : public Radios {
public:
    DesktopRadios()
    {
        // QtDBus can only unpack the nested maps of the GetManagedObjects reply into these types
        // once they are registered, so this comes before any query.
        qDBusRegisterMetaType<InterfaceMap>();
        qDBusRegisterMetaType<ManagedObjects>();
    }

    void GetRadios(QObject& owner, std::function<void(std::vector<std::shared_ptr<Radio>>)> done,
                   Failed failed) override
    {
        QDBusConnection bus = QDBusConnection::systemBus();
        // Answered through the event loop even here, so that failed does not run before GetRadios
        // has returned.
        if (!bus.isConnected())
            return Later(owner, [failed] { failed(QStringLiteral("no system bus")); });
        // Either service may be missing: the radios of the other are still the answer.
        QDBusMessage wireless = QDBusMessage::createMethodCall(NetworkManager, NetworkManagerPath, Properties,
                                                               QStringLiteral("GetAll"));
        wireless << NetworkManager;
        const QDBusPendingCall network = bus.asyncCall(wireless);
        const QDBusPendingCall adapters = bus.asyncCall(QDBusMessage::createMethodCall(
            BlueZ, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.ObjectManager"),
            QStringLiteral("GetManagedObjects")));
        // Shared by both watchers, so the second reply goes on whichever service it comes from. An
        // error reply counts too, so a missing service does not hold up the answer.
        auto answered = std::make_shared<int>(0);
        QPointer<QObject> guard(&owner);
        for (const QDBusPendingCall& call : {network, adapters}) {
            auto* watcher = new QDBusPendingCallWatcher(call, &owner);
            QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &owner,
                             [watcher, answered, network, adapters, done, bus, guard]() mutable {
                                 watcher->deleteLater();
                                 if (++*answered < 2 || !guard)
                                     return;
                                 FindWirelessDevice(*guard, bus, network,
                                                    [network, adapters, done](bool wireless) {
                                                        done(Collect(network, wireless, adapters));
                                                    });
                             });
        }
    }

    // No question is put to the user. Permission is decided when a property is written, and a
    // refusal then reaches the caller through SetState.
    void RequestAccess(QObject& owner, std::function<void(RadioAccess)> done, Failed) override
    {
        Later(owner, [done] { done(RadioAccess::Allowed); });
    }

private:
    // Queues the action on the owner's thread. With the owner as context, Qt drops it if the owner
    // is destroyed first.
    static void Later(QObject& owner, std::function<void()> action)
    {
        QMetaObject::invokeMethod(&owner, std::move(action), Qt::QueuedConnection);
    }

    /// NetworkManager offers its wireless switch on every computer: it is a radio only where one of its
    /// devices is a Wi-Fi adapter.
    static void FindWirelessDevice(QObject& owner, QDBusConnection bus, const QDBusPendingCall& network,
                                   std::function<void(bool)> done)
    {
        const QDBusPendingReply<QVariantMap> manager = network;
        // An error or a reply without the wireless property gives an empty list, and so no Wi-Fi
        // radio.
        const QList<QDBusObjectPath> devices =
            manager.isError() || !manager.value().contains(QStringLiteral("WirelessEnabled"))
                ? QList<QDBusObjectPath>()
                : qdbus_cast<QList<QDBusObjectPath>>(manager.value().value(QStringLiteral("Devices")));
        // This does not end the search for radios: the caller still collects the Bluetooth
        // adapters.
        if (devices.isEmpty())
            return done(false);
        // Counts the device replies down so that done runs once, after the last. With devices of
        // types 1, 2 and 30, found turns true at the second and done(true) follows the third. A
        // failed read counts as no match but is still subtracted.
        auto remaining = std::make_shared<int>(int(devices.size()));
        auto found = std::make_shared<bool>(false);
        for (const QDBusObjectPath& device : devices) {
            QDBusMessage get = QDBusMessage::createMethodCall(NetworkManager, device.path(), Properties,
                                                              QStringLiteral("Get"));
            get << QStringLiteral("org.freedesktop.NetworkManager.Device") << QStringLiteral("DeviceType");
            auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(get), &owner);
            QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &owner,
                             [watcher, remaining, found, done] {
                                 watcher->deleteLater();
                                 const QDBusPendingReply<QDBusVariant> type = *watcher;
                                 if (!type.isError() && type.value().variant().toUInt() == WiFiDeviceType)
                                     *found = true;
                                 if (--*remaining == 0)
                                     done(*found);
                             });
        }
    }

    // Builds the radios from replies that have already arrived. The Wi-Fi radio comes first, then
    // the adapters in the order of their object paths.
    static std::vector<std::shared_ptr<Radio>> Collect(const QDBusPendingCall& network, bool hasWiFi,
                                                       const QDBusPendingCall& adapters)
    {
        std::vector<std::shared_ptr<Radio>> radios;
        const QDBusPendingReply<QVariantMap> wireless = network;
        // True only if the network reply succeeded and held the wireless property, so its value
        // can be used below without another error check.
        if (hasWiFi)
            radios.push_back(
                std::make_shared<PropertyRadio>(RadioKind::WiFi, NetworkManager, NetworkManagerPath,
                                                NetworkManager, QStringLiteral("WirelessEnabled"),
                                                QStringLiteral("WirelessHardwareEnabled"), wireless.value()));
        const QDBusPendingReply<ManagedObjects> objects = adapters;
        if (!objects.isError()) {
            const ManagedObjects all = objects.value();
            for (auto object = all.begin(); object != all.end(); ++object) {
                // BlueZ lists paired devices and other objects beside its adapters; only an object
                // with the adapter interface becomes a radio.
                const auto adapter = object->find(Adapter);
                if (adapter == object->end())
                    continue;
                // The empty hardware name means that no blocking property is followed, so an
                // adapter is reported as On, Off or Unknown but never as Disabled.
                radios.push_back(
                    std::make_shared<PropertyRadio>(RadioKind::Bluetooth, BlueZ, object.key().path(), Adapter,
                                                    QStringLiteral("Powered"), QString(), *adapter));
            }
        }
        return radios;
    }
};

} // namespace

std::unique_ptr<Radios> Radios::Create()
{
    return std::make_unique<DesktopRadios>();
}

} // namespace VorleQuib

#include "RadiosLinux.moc"
