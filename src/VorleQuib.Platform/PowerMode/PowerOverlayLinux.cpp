// The power-profile daemon's three profiles are given as the overlay schemes of the three modes.

#include "VorleQuib.Platform/PowerMode/PowerOverlay.h"

#include "VorleQuib.Platform/PowerMode/Linux/PowerProfiles.h"

#include <QDBusConnection>
#include <QDBusReply>
#include <QDBusVariant>

namespace VorleQuib {

namespace {

// Only two schemes need an id here: the balanced profile is given as the null Guid.
const QUuid Efficiency(QStringLiteral("961cc777-2547-4f9d-8174-7d86181b8a7a"));
const QUuid Performance(QStringLiteral("ded574b5-45a0-4f42-8737-46345c09c238"));

// Looks the service up anew on each call, so a daemon that came or went since the last one is
// noticed.
PowerProfiles::Service Find(QDBusConnection& bus)
{
    if (!bus.isConnected())
        throw PowerModesMissing("no system bus");
    if (const std::optional<PowerProfiles::Service> service = PowerProfiles::Registered(bus))
        return *service;
    throw PowerModesMissing("no power-profile service on the system bus");
}

} // namespace

std::optional<Guid> PowerOverlay::Effective()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    const QDBusReply<QDBusVariant> reply =
        bus.call(PowerProfiles::ReadActiveProfile(Find(bus)), QDBus::Block, PowerProfiles::CallTimeoutMs);
    // Covers an error reply, a time-out and a value of the wrong type. Nothing is returned then,
    // as a null Guid would read as balanced.
    if (!reply.isValid())
        return std::nullopt;
    const QString profile = reply.value().variant().toString();
    if (profile == PowerProfiles::PowerSaver)
        return Efficiency;
    // A profile name other than the two known ones also ends up as the null Guid.
    return profile == PowerProfiles::Performance ? Performance : Guid();
}

std::uint32_t PowerOverlay::SetActive(const Guid& scheme)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    const PowerProfiles::Service service = Find(bus);
    // The reverse of Effective, with the same fallback: a scheme that is neither of the two, the
    // null Guid among them, selects balanced.
    const QStringView profile = scheme == Efficiency    ? PowerProfiles::PowerSaver
                                : scheme == Performance ? PowerProfiles::Performance
                                                        : PowerProfiles::Balanced;
    const QDBusMessage reply = bus.call(PowerProfiles::WriteActiveProfile(service, profile.toString()),
                                        QDBus::Block, PowerProfiles::CallTimeoutMs);
    // D-Bus errors carry names, not numbers, so 1 stands for them all, a time-out included.
    return reply.type() == QDBusMessage::ErrorMessage ? 1 : 0;
}

} // namespace VorleQuib
