#pragma once

#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Connectivity/NetworkRecords.h"
#include "VorleQuib.Core/Pulse/PulseMeters.h"
#include "VorleQuib.Platform/Network/NetworkStatus.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace VorleQuib {

/// What the service asks of the system; replaced in tests.
struct NetworkSources {
    std::function<std::optional<std::vector<InterfaceCounter>>()> Counters;
    std::function<std::optional<InternetProfile>()> Connection;
    /// Any failure counts as no address.
    std::function<std::optional<QString>()> LocalAddress;
    std::function<std::optional<double>(const QString& host, Milliseconds timeout)> Ping;

    static NetworkSources System();
};

/// The connection, the speeds and the ping while at least one network widget is visible: a tick each second
/// measures the speeds, every fifth reads the connection, every third pings. Ticks run on the pool and never
/// overlap; their results are stored on the UI thread, which then raises Updated. UI thread only.
class NetworkService : public QObject {
    Q_OBJECT
public:
    static NetworkService& Instance();
    explicit NetworkService(NetworkSources sources);
    ~NetworkService() override;

    void Activate(const NetworkWidgetSettings& settings);
    void Deactivate();

    const NetworkHistory& History() const { return history_; }
    /// Nothing until read, and while offline.
    const std::optional<NetworkConnection>& Connection() const { return connection_; }
    std::optional<double> Ping() const { return ping_; }
    bool IsRunning() const { return timer_ != nullptr; }

    /// The IPv4 address of the first adapter that is up, real and has a gateway. Any thread.
    static std::optional<QString> LocalAddress();
    /// The connection as the widget names it: the Wi-Fi network, else the profile, else "Ethernet".
    static NetworkConnection Describe(const InternetProfile& profile, std::optional<QString> address);

signals:
    void Updated();

private:
    struct Shared;
    void Tick();

    std::shared_ptr<Shared> shared_;
    NetworkHistory history_;
    std::optional<NetworkConnection> connection_;
    std::optional<double> ping_;
    int activations_ = 0;
    int tick_ = 0;
    std::unique_ptr<Timer> timer_;
};

} // namespace VorleQuib
