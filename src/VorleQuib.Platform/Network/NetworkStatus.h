#pragma once

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Time.h"

#include <QString>

#include <optional>

namespace VorleQuib {

/// The connection that the system uses for the internet, in the system's terms.
struct InternetProfile {
    QString ProfileName;
    bool IsWifi = false;
    /// The network's name while on Wi-Fi, when the system tells it.
    std::optional<QString> Ssid;
    /// 0 to 5; nothing when the system reports none.
    std::optional<int> SignalBars;
    /// The system reaches the internet (not only the local network).
    bool HasInternet = false;
};

/// The system's connection profiles could not be read; the message is the system's.
class ConnectionProfileError : public Error {
public:
    using Error::Error;
};

/// The ping itself could not be sent: a malformed or unknown host, no socket, no permission.
class PingError : public Error {
public:
    using Error::Error;
};

namespace NetworkStatus {
/// The profile of the internet connection; nothing when there is none (offline). Blocks; any thread. Throws
/// ConnectionProfileError.
std::optional<InternetProfile> InternetConnection();

/// One echo request of 32 bytes to the host (a name or an IPv4 address); the round trip in milliseconds, or
/// nothing when no answer came in time. Blocks; any thread. Throws PingError.
std::optional<double> Ping(const QString& host, Milliseconds timeout);
} // namespace NetworkStatus

} // namespace VorleQuib
