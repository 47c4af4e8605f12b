#pragma once

#include "support/Support.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>

// The system's Bluetooth service as python3-dbusmock plays it, on the desktop's own system bus: one adapter,
// "hci0", and the devices a test adds. Header only, so that unit tests and journeys share it without a library.
namespace VorleQuib::Testing {

class BlueZStandIn {
public:
    BlueZStandIn()
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start("/usr/bin/python3", {"-m", "dbusmock", "--system", "--template", "bluez5"});
        const bool up = WaitUntil([] {
            const auto* bus = QDBusConnection::systemBus().interface();
            return bus && bus->isServiceRegistered("org.bluez").value();
        });
        if (!up)
            ADD_FAILURE() << "the Bluetooth stand-in did not start";
        Mock("AddAdapter", {"hci0", "desk"});
    }
    ~BlueZStandIn()
    {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
    }

    /// A paired classic device with its class of device. Its object path.
    QString AddPaired(const QString& address, const QString& name, std::uint32_t classOfDevice)
    {
        const QString path = Mock("AddDevice", {"hci0", address, name}).value(0).toString();
        Mock("PairDevice", {"hci0", address, int(classOfDevice)});
        // The stand-in announces the class on pairing but keeps its first one.
        Python(QString("dbus.Interface(bus.get_object('org.bluez', '%1'), 'org.freedesktop.DBus.Properties')"
                       ".Set('org.bluez.Device1', 'Class', dbus.UInt32(%2))")
                   .arg(path)
                   .arg(classOfDevice));
        return path;
    }

    /// A paired Low Energy device: it has no class of device. Its object path.
    QString AddPairedLowEnergy(const QString& address, const QString& name)
    {
        const QString path = "/org/bluez/hci0/dev_" + QString(address).replace(':', '_').toUpper();
        Python(QString(R"(
props = {'Address': dbus.String('%1', variant_level=1), 'AddressType': dbus.String('random', variant_level=1),
         'Name': dbus.String('%2', variant_level=1), 'Alias': dbus.String('%2', variant_level=1),
         'Paired': dbus.Boolean(True, variant_level=1), 'Connected': dbus.Boolean(False, variant_level=1),
         'Adapter': dbus.ObjectPath('/org/bluez/hci0', variant_level=1)}
mock('/').AddObject('%3', 'org.bluez.Device1', props, [])
mock('/').EmitSignal('org.freedesktop.DBus.ObjectManager', 'InterfacesAdded', 'oa{sa{sv}}',
                     [dbus.ObjectPath('%3'), {'org.bluez.Device1': props}])
)")
                   .arg(address, name, path));
        return path;
    }

    void Connect(const QString& address) { Mock("ConnectDevice", {"hci0", address}); }
    void Disconnect(const QString& address) { Mock("DisconnectDevice", {"hci0", address}); }

    /// What the system's battery service shows for a device, as its Battery1 interface.
    void SetBattery(const QString& path, int percent)
    {
        Python(QString("mock('%1').AddProperty('org.bluez.Battery1', 'Percentage', dbus.Byte(%2))")
                   .arg(path)
                   .arg(percent));
    }

    /// The published Battery Service with its Battery Level characteristic, which reads `percent`.
    void AddGattBattery(const QString& device, int percent)
    {
        Python(QString(R"(
service = '%1/service0010'
mock('/').AddObject(service, 'org.bluez.GattService1', {
    'UUID': '0000180f-0000-1000-8000-00805f9b34fb', 'Device': dbus.ObjectPath('%1'), 'Primary': True}, [])
mock('/').AddObject(service + '/char0011', 'org.bluez.GattCharacteristic1', {
    'UUID': '00002a19-0000-1000-8000-00805f9b34fb', 'Service': dbus.ObjectPath(service)},
    [('ReadValue', 'a{sv}', 'ay', 'ret = dbus.Array([dbus.Byte(%2)], signature="y")')])
)")
                   .arg(device)
                   .arg(percent));
    }

    /// Runs Python with `dbus`, `bus` (the system bus) and `mock(path)`, the stand-in's own interface.
    void Python(const QString& code)
    {
        const QString prelude = "import dbus\n"
                                "bus = dbus.SystemBus()\n"
                                "mock = lambda path: dbus.Interface(bus.get_object('org.bluez', path), "
                                "'org.freedesktop.DBus.Mock')\n";
        QProcess python;
        python.setProcessChannelMode(QProcess::ForwardedChannels);
        python.start("/usr/bin/python3", {"-c", prelude + code});
        if (!python.waitForFinished(20000) || python.exitCode() != 0)
            ADD_FAILURE() << "the stand-in refused: " << code.toStdString();
    }

    QList<QVariant> Mock(const QString& method, const QVariantList& arguments)
    {
        return Call("/", "org.bluez.Mock", method, arguments);
    }

    QList<QVariant> Call(const QString& path, const QString& interface, const QString& method,
                         const QVariantList& arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall("org.bluez", path, interface, method);
        call.setArguments(arguments);
        const QDBusMessage reply = QDBusConnection::systemBus().call(call);
        if (reply.type() == QDBusMessage::ErrorMessage)
            ADD_FAILURE() << method.toStdString() << ": " << reply.errorMessage().toStdString();
        return reply.arguments();
    }

private:
    QProcess process_;
};

} // namespace VorleQuib::Testing
