#include "VorleQuib.Platform/PowerMode/Linux/PowerProfiles.h"

#include <QDBusConnectionInterface>
#include <QDBusVariant>

namespace VorleQuib::PowerProfiles {

namespace {

const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

const std::array<Service, 2>& Services()
{
    static const std::array<Service, 2> services{{
        {QStringLiteral("org.freedesktop.UPower.PowerProfiles"),
         QStringLiteral("/org/freedesktop/UPower/PowerProfiles")},
        {QStringLiteral("net.hadess.PowerProfiles"), QStringLiteral("/net/hadess/PowerProfiles")},
    }};
    return services;
}

std::optional<Service> Registered(QDBusConnection& bus)
{
    QDBusConnectionInterface* names = bus.interface();
    if (!names)
        return std::nullopt;
    for (const Service& service : Services()) {
        if (names->isServiceRegistered(service.Name).value() ||
            names->activatableServiceNames().value().contains(service.Name))
            return service;
    }
    return std::nullopt;
}

QDBusMessage ReadActiveProfile(const Service& service)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(service.Name, service.Path, Properties, QStringLiteral("Get"));
    call << service.Name << ActiveProfile.toString();
    return call;
}

QDBusMessage WriteActiveProfile(const Service& service, const QString& profile)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(service.Name, service.Path, Properties, QStringLiteral("Set"));
    call << service.Name << ActiveProfile.toString() << QVariant::fromValue(QDBusVariant(profile));
    return call;
}

void WatchProperties(QDBusConnection& bus, QObject* receiver, const char* slot)
{
    for (const Service& service : Services())
        bus.connect(service.Name, service.Path, Properties, QStringLiteral("PropertiesChanged"), receiver,
                    slot);
}

} // namespace VorleQuib::PowerProfiles
