// NetworkManager on the system bus tells the primary connection and whether it reaches the internet; without
// it, the interface of the default route stands for the connection, and nothing tells whether that reaches the
// internet. Pings go out on an unprivileged ICMP socket.

#include "VorleQuib.Platform/Network/NetworkStatus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <cmath>
#include <cstring>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace VorleQuib {

namespace {

const QString Service = QStringLiteral("org.freedesktop.NetworkManager");
const QString RootPath = QStringLiteral("/org/freedesktop/NetworkManager");

/// The time that every call of one reading shares: a service that stops answering holds the speed ticks up no
/// longer than this.
constexpr auto ReadingTime = std::chrono::milliseconds(3000);

/// The properties of one reading, asked one after the other before a common deadline.
class Reading {
public:
    explicit Reading(QDBusConnection& bus)
        : bus_(bus), deadline_(std::chrono::steady_clock::now() + ReadingTime)
    {
    }

    /// A property of an object of the service; an invalid value when it cannot be had. Throws
    /// ConnectionProfileError once the service has run out of time.
    QVariant Property(const QString& path, const QString& interface, const QString& name,
                      QString* error = nullptr)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            throw ConnectionProfileError(QStringLiteral("NetworkManager did not answer in time"));
        QDBusMessage call = QDBusMessage::createMethodCall(
            Service, path, QStringLiteral("org.freedesktop.DBus.Properties"), "Get");
        call << interface << name;
        const QDBusReply<QDBusVariant> reply = bus_.call(call, QDBus::Block, int(left.count()));
        if (!reply.isValid()) {
            if (reply.error().type() == QDBusError::NoReply || reply.error().type() == QDBusError::Timeout)
                throw ConnectionProfileError(
                    QStringLiteral("NetworkManager did not answer in time: %1").arg(reply.error().message()));
            if (error)
                *error = reply.error().message();
            return {};
        }
        return reply.value().variant();
    }

private:
    QDBusConnection& bus_;
    std::chrono::steady_clock::time_point deadline_;
};

QString PathOf(const QVariant& value)
{
    return value.value<QDBusObjectPath>().path();
}

/// Without NetworkManager: the default route's interface, when there is one. A route leads to a gateway, not
/// necessarily beyond it, and no check of the system's tells more: the connection is not said to reach the
/// internet.
std::optional<InternetProfile> FromDefaultRoute()
{
    QFile table("/proc/net/route");
    if (!table.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : table.readAll().split('\n').mid(1)) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 4 || fields[1] != "00000000" || !(fields[3].toInt(nullptr, 16) & 0x2))
            continue;
        const QString name = QString::fromUtf8(fields[0]);
        InternetProfile profile;
        profile.ProfileName = name;
        profile.IsWifi = QFileInfo::exists("/sys/class/net/" + name + "/wireless");
        return profile;
    }
    return std::nullopt;
}

} // namespace

std::optional<InternetProfile> NetworkStatus::InternetConnection()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return FromDefaultRoute();
    Reading reading(bus);
    QString error;
    const QVariant connections = reading.Property(RootPath, Service, "ActiveConnections", &error);
    if (!connections.isValid()) {
        // No NetworkManager on this system.
        if (error.contains("was not provided") || error.contains("ServiceUnknown") ||
            error.contains("not activatable"))
            return FromDefaultRoute();
        throw ConnectionProfileError(error);
    }
    const QString active = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
    // The primary connection, or where a version lacks it, the active one that holds the default route.
    QString path = PathOf(reading.Property(RootPath, Service, "PrimaryConnection"));
    if (path.isEmpty()) {
        QList<QDBusObjectPath> list;
        if (connections.canConvert<QDBusArgument>())
            connections.value<QDBusArgument>() >> list;
        else
            list = connections.value<QList<QDBusObjectPath>>();
        // Without a default route none of them reaches the internet.
        for (const QDBusObjectPath& candidate : list) {
            if (reading.Property(candidate.path(), active, "Default").toBool() ||
                reading.Property(candidate.path(), active, "Default6").toBool()) {
                path = candidate.path();
                break;
            }
        }
    }
    if (path.isEmpty() || path == "/")
        return std::nullopt;

    constexpr std::uint32_t FullConnectivity = 4;
    InternetProfile profile;
    profile.ProfileName = reading.Property(path, active, "Id").toString();
    const QString type = reading.Property(path, active, "Type").toString();
    profile.IsWifi = type == "802-11-wireless";
    profile.HasInternet = reading.Property(RootPath, Service, "Connectivity").toUInt() == FullConnectivity;
    if (profile.IsWifi) {
        const QString point = PathOf(reading.Property(path, active, "SpecificObject"));
        if (!point.isEmpty() && point != "/") {
            const QString accessPoint = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
            const QByteArray ssid = reading.Property(point, accessPoint, "Ssid").toByteArray();
            if (!ssid.isEmpty())
                profile.Ssid = QString::fromUtf8(ssid);
            const QVariant strength = reading.Property(point, accessPoint, "Strength");
            // The strength is a percentage; the system's bars run from 0 to 5.
            if (strength.isValid())
                profile.SignalBars = int(std::lround(strength.toUInt() / 20.0));
        }
    }
    return profile;
}

std::optional<double> NetworkStatus::Ping(const QString& host, Milliseconds timeout)
{
    if (host.trimmed().isEmpty())
        throw PingError("no host");
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (const int failure = getaddrinfo(host.trimmed().toUtf8().constData(), nullptr, &hints, &found))
        throw PingError(QString::fromUtf8(gai_strerror(failure)));
    sockaddr_in target{};
    std::memcpy(&target, found->ai_addr, sizeof target);
    freeaddrinfo(found);

    // An unprivileged echo socket where the system allows one (its ping group range), else a raw one.
    bool raw = false;
    int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (socket < 0) {
        const int refused = errno;
        socket = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (socket < 0)
            throw PingError(QString::fromUtf8(std::strerror(refused)));
        raw = true;
    }
    struct Closer {
        int Socket;
        ~Closer() { close(Socket); }
    } closer{socket};

    // On the unprivileged socket the kernel sets the identifier and the checksum.
    unsigned char packet[8 + 32] = {};
    packet[0] = ICMP_ECHO;
    static std::atomic<std::uint16_t> sequence = 0;
    const std::uint16_t number = ++sequence;
    const std::uint16_t identifier = std::uint16_t(getpid());
    packet[4] = std::uint8_t(identifier >> 8);
    packet[5] = std::uint8_t(identifier & 0xFF);
    packet[6] = std::uint8_t(number >> 8);
    packet[7] = std::uint8_t(number & 0xFF);
    for (int i = 0; i < 32; ++i)
        packet[8 + i] = std::uint8_t('a' + i % 23);
    if (raw) {
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < sizeof packet; i += 2)
            sum += std::uint32_t(packet[i] << 8 | packet[i + 1]);
        while (sum >> 16)
            sum = (sum & 0xFFFF) + (sum >> 16);
        const std::uint16_t checksum = std::uint16_t(~sum);
        packet[2] = std::uint8_t(checksum >> 8);
        packet[3] = std::uint8_t(checksum & 0xFF);
    }

    const auto start = std::chrono::steady_clock::now();
    if (sendto(socket, packet, sizeof packet, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target) < 0)
        throw PingError(QString::fromUtf8(std::strerror(errno)));
    const auto deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(timeout);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd wait{socket, POLLIN, 0};
        if (poll(&wait, 1, int(left.count())) <= 0)
            return std::nullopt;
        unsigned char reply[1500];
        const ssize_t length = recv(socket, reply, sizeof reply, 0);
        // A raw socket hands over the IP header too, and every echo that arrives.
        const std::size_t header = raw && length > 0 ? std::size_t(reply[0] & 0x0F) * 4 : 0;
        if (length < ssize_t(header + 8))
            continue;
        const unsigned char* icmp = reply + header;
        const std::uint16_t replyNumber = std::uint16_t((icmp[6] << 8) | icmp[7]);
        const std::uint16_t replyIdentifier = std::uint16_t((icmp[4] << 8) | icmp[5]);
        if (icmp[0] == ICMP_ECHOREPLY && replyNumber == number && (!raw || replyIdentifier == identifier))
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
}

} // namespace VorleQuib
