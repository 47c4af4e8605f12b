#pragma once

#include "support/Support.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QProcess>

// NetworkManager as python3-dbusmock plays it on the desktop's own system bus, for its wireless switch. Header
// only, so that unit tests and journeys share it without a library.
namespace VorleQuib::Testing {

class NetworkManagerStandIn {
public:
    explicit NetworkManagerStandIn(bool wirelessOn = true)
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start("/usr/bin/python3",
                       {"-m", "dbusmock", "--system", "--template", "networkmanager", "--parameters",
                        wirelessOn ? R"({"WirelessEnabled": true})" : R"({"WirelessEnabled": false})"});
        const bool up = WaitUntil([] {
            const auto* bus = QDBusConnection::systemBus().interface();
            return bus && bus->isServiceRegistered("org.freedesktop.NetworkManager").value();
        });
        if (!up)
            ADD_FAILURE() << "the NetworkManager stand-in did not start";
    }
    ~NetworkManagerStandIn()
    {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(5000);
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

    QProcess process_;
};

} // namespace VorleQuib::Testing
