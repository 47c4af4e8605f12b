/*
 * Finds the power-profile daemon on D-Bus, builds the messages that read and write its active
 * profile, and subscribes to its changes. Registered picks which of the two known services to talk
 * to, and its answer is what the two message builders expect. They only build a message; sending
 * it and judging the reply is up to the caller. WatchProperties needs no such choice, as it
 * listens to both names.
 */
#include "VorleQuib.Platform/PowerMode/Linux/PowerProfiles.h"

#include <QDBusError>
#include <QDBusVariant>

namespace VorleQuib::PowerProfiles {

namespace {

const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

const std::array<Service, 2>& Services()
{
    // The order is the preference: Registered goes through it from the front.
    static const std::array<Service, 2> services{{
        {QStringLiteral("org.freedesktop.UPower.PowerProfiles"),
         QStringLiteral("/org/freedesktop/UPower/PowerProfiles")},
        {QStringLiteral("net.hadess.PowerProfiles"), QStringLiteral("/net/hadess/PowerProfiles")},
    }};
    return services;
}

std::optional<Service> Registered(QDBusConnection& bus)
{
    // The bus answers at once or not at all: a short wait, not the bus's default of 25 s.
    const auto ask = [&bus](const QString& method, const QVariantList& arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                           QStringLiteral("/org/freedesktop/DBus"),
                                                           QStringLiteral("org.freedesktop.DBus"), method);
        call.setArguments(arguments);
        const QDBusMessage reply = bus.call(call, QDBus::Block, CallTimeoutMs);
        // An error, a time-out or an empty reply becomes an invalid QVariant, which reads as an
        // empty list or false below. A bus that does not answer therefore looks like one without
        // the service.
        return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                   ? reply.arguments().first()
                   : QVariant();
    };
    const QStringList activatable = ask(QStringLiteral("ListActivatableNames"), {}).toStringList();
    for (const Service& service : Services()) {
        // A name that can be started counts like a running one, so the first service wins even
        // when only the second is running. With the list above, that makes at most three calls, or
        // 6 s.
        if (ask(QStringLiteral("NameHasOwner"), {service.Name}).toBool() || activatable.contains(service.Name))
            return service;
    }
    return std::nullopt;
}

QDBusMessage ReadActiveProfile(const Service& service)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(service.Name, service.Path, Properties, QStringLiteral("Get"));
    // Get takes an interface and a property; the service's name doubles as the interface.
    call << service.Name << ActiveProfile.toString();
    return call;
}

QDBusMessage WriteActiveProfile(const Service& service, const QString& profile)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(service.Name, service.Path, Properties, QStringLiteral("Set"));
    // Set expects its value as a D-Bus variant, and a bare QString would be sent as a plain
    // string.
    call << service.Name << ActiveProfile.toString() << QVariant::fromValue(QDBusVariant(profile));
    return call;
}

QString WatchProperties(QDBusConnection& bus, QObject* receiver, const char* slot)
{
    if (!bus.isConnected())
        return QStringLiteral("no system bus: %1").arg(bus.lastError().message());
    QString failure;
    for (const Service& service : Services()) {
        // Goes on after a failure, so the other name may still be watched although a reason is
        // returned; if both fail, the last reason is kept.
        if (!bus.connect(service.Name, service.Path, Properties, QStringLiteral("PropertiesChanged"), receiver,
                         slot))
            failure = QStringLiteral("the bus refused to pass on %1's changes: %2")
                          .arg(service.Name, bus.lastError().message());
    }
    return failure;
}

} // namespace VorleQuib::PowerProfiles
