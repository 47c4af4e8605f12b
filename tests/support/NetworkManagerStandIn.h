#pragma once

#include "support/SystemBusStandIn.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

// NetworkManager's stand-in on the desktop's own system bus, for its wireless switch.
namespace VorleQuib::Testing {

class NetworkManagerStandIn {
public:
    /// NetworkManager offers its wireless switch without a Wi-Fi adapter too; `adapter` adds one.
    explicit NetworkManagerStandIn(bool wirelessOn = true, bool adapter = true)
        : service_(Service, "networkmanager",
                   wirelessOn ? R"({"WirelessEnabled": true})" : R"({"WirelessEnabled": false})")
    {
        if (adapter)
            Mock("AddWiFiDevice", {"wlan0", "wlan0", 100});
    }

    /// Calls one of the stand-in's own methods; its first answer.
    QVariant Mock(const QString& method, const QVariantList& arguments)
    {
        QDBusMessage call =
            QDBusMessage::createMethodCall(Service, "/org/freedesktop", "org.freedesktop.DBus.Mock", method);
        call.setArguments(arguments);
        const QDBusMessage reply = QDBusConnection::systemBus().call(call);
        if (reply.type() == QDBusMessage::ErrorMessage)
            ADD_FAILURE() << method.toStdString() << ": " << reply.errorMessage().toStdString();
        return reply.arguments().value(0);
    }

    /// Answers every later write of the wireless switch as a system that does not allow this user to move it.
    void RefuseWirelessSwitch()
    {
        QDBusMessage add =
            QDBusMessage::createMethodCall(Service, Path, "org.freedesktop.DBus.Mock", "AddMethod");
        add << Properties << "Set"
            << "ssv"
            << ""
            << "raise dbus.exceptions.DBusException('Not authorized to control networking.', "
               "name='org.freedesktop.NetworkManager.PermissionDenied')";
        const QDBusMessage reply = QDBusConnection::systemBus().call(add);
        if (reply.type() == QDBusMessage::ErrorMessage)
            ADD_FAILURE() << "AddMethod: " << reply.errorMessage().toStdString();
    }

    /// Answers every later read of the service's own property only after `seconds`, as a service that hangs;
    /// the stand-in answers nothing else meanwhile.
    void AnswerLate(const QString& property, int seconds)
    {
        QDBusMessage add =
            QDBusMessage::createMethodCall(Service, Path, "org.freedesktop.DBus.Mock", "AddMethod");
        add << Properties << "Get"
            << "ss"
            << "v"
            << QStringLiteral(
                   "import time\nif args[1] == '%1': time.sleep(%2)\nret = self.props[args[0]][args[1]]")
                   .arg(property)
                   .arg(seconds);
        const QDBusMessage reply = QDBusConnection::systemBus().call(add);
        if (reply.type() == QDBusMessage::ErrorMessage)
            ADD_FAILURE() << "AddMethod: " << reply.errorMessage().toStdString();
    }

    bool WirelessEnabled() const
    {
        QDBusMessage get = QDBusMessage::createMethodCall(Service, Path, Properties, "Get");
        get << Service << "WirelessEnabled";
        const QDBusReply<QDBusVariant> reply = QDBusConnection::systemBus().call(get);
        return reply.isValid() && reply.value().variant().toBool();
    }

    /// As another program, or the system's own switch, moves it.
    void SetWirelessEnabled(bool on)
    {
        QDBusMessage set = QDBusMessage::createMethodCall(Service, Path, Properties, "Set");
        set << Service << "WirelessEnabled" << QVariant::fromValue(QDBusVariant(on));
        QDBusConnection::systemBus().call(set);
    }

private:
    static constexpr const char* Service = "org.freedesktop.NetworkManager";
    static constexpr const char* Path = "/org/freedesktop/NetworkManager";
    static constexpr const char* Properties = "org.freedesktop.DBus.Properties";

    SystemBusStandIn service_;
};

} // namespace VorleQuib::Testing
