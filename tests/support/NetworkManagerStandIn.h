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
        if (adapter) {
            QDBusMessage add =
                QDBusMessage::createMethodCall(Service, "/org/freedesktop", "org.freedesktop.DBus.Mock", "AddWiFiDevice");
            add << "wlan0" << "wlan0" << 100;
            if (QDBusConnection::systemBus().call(add).type() == QDBusMessage::ErrorMessage)
                ADD_FAILURE() << "the stand-in took no Wi-Fi adapter";
        }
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
