// The power-profile service on the system bus (under its newer name or its first one): its profiles
// "power-saver", "balanced" and "performance" are given as the overlay schemes of the three modes.

#include "VorleQuib.Platform/PowerMode/PowerOverlay.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace VorleQuib {

namespace {

struct ProfileService {
    QString Name;
    QString Path;
};

const QUuid Efficiency(QStringLiteral("961cc777-2547-4f9d-8174-7d86181b8a7a"));
const QUuid Performance(QStringLiteral("ded574b5-45a0-4f42-8737-46345c09c238"));

ProfileService Find(QDBusConnection& bus)
{
    if (!bus.isConnected())
        throw PowerModesMissing("no system bus");
    QDBusConnectionInterface* names = bus.interface();
    for (const ProfileService& service :
         {ProfileService{"org.freedesktop.UPower.PowerProfiles", "/org/freedesktop/UPower/PowerProfiles"},
          ProfileService{"net.hadess.PowerProfiles", "/net/hadess/PowerProfiles"}}) {
        if (names && (names->isServiceRegistered(service.Name).value() ||
                      names->activatableServiceNames().value().contains(service.Name)))
            return service;
    }
    throw PowerModesMissing("no power-profile service on the system bus");
}

} // namespace

std::optional<Guid> PowerOverlay::Effective()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    const ProfileService service = Find(bus);
    QDBusMessage call =
        QDBusMessage::createMethodCall(service.Name, service.Path, "org.freedesktop.DBus.Properties", "Get");
    call << service.Name << QStringLiteral("ActiveProfile");
    const QDBusReply<QDBusVariant> reply = bus.call(call, QDBus::Block, 2000);
    if (!reply.isValid())
        return std::nullopt;
    const QString profile = reply.value().variant().toString();
    if (profile == "power-saver")
        return Efficiency;
    return profile == "performance" ? Performance : Guid();
}

std::uint32_t PowerOverlay::SetActive(const Guid& scheme)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    const ProfileService service = Find(bus);
    const QString profile = scheme == Efficiency    ? QStringLiteral("power-saver")
                            : scheme == Performance ? QStringLiteral("performance")
                                                    : QStringLiteral("balanced");
    QDBusMessage call =
        QDBusMessage::createMethodCall(service.Name, service.Path, "org.freedesktop.DBus.Properties", "Set");
    call << service.Name << QStringLiteral("ActiveProfile") << QVariant::fromValue(QDBusVariant(profile));
    const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ErrorMessage ? 1 : 0;
}

} // namespace VorleQuib
