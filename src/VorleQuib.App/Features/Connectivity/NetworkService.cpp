/*
 * Samples the network once a second while at least one widget is active, and emits Updated when a
 * result has been taken in. Activate and Deactivate count the users and start and stop the timer.
 * Each Tick hands a background run the Shared state, and the run returns a TickResult. Only the
 * callback that receives it changes the history, the connection and the ping.
 */
#include "VorleQuib.App/Features/Connectivity/NetworkService.h"

#include "VorleQuib.App/Features/Pulse/PulseService.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Platform/SystemStats/SystemStats.h"

#include <algorithm>

namespace VorleQuib {

namespace {

constexpr Milliseconds PingTimeout{1500};

/// What one tick found; the parts not read this time are absent.
struct TickResult {
    std::optional<NetworkRates> Speeds;
    // Tells "not read this time" from "read, and there is none". Profile is empty in both cases,
    // but only the second may clear the connection on show. Pinged does the same for Ping.
    bool ReadConnection = false;
    std::optional<InternetProfile> Profile;
    std::optional<QString> Address;
    bool Pinged = false;
    std::optional<double> Ping;
};

} // namespace

struct NetworkService::Shared {
    NetworkSources Sources;
    // Guards PingHost alone. Meter and Clock need no lock, because Busy lets only one run at a
    // time use them.
    std::mutex Lock;
    QString PingHost = NetworkWidgetSettings::DefaultPingHost;
    std::atomic<bool> Busy = false;
    /// Set by each activation: the speeds start afresh rather than average over the time the widget was hidden.
    std::atomic<bool> FreshMeter = false;
    NetworkMeter Meter;
    Stopwatch Clock;
};

NetworkSources NetworkSources::System()
{
    return {
        .Counters = [] { return PulseService::InterfaceCounters(); },
        .Connection = [] { return NetworkStatus::InternetConnection(); },
        .LocalAddress = [] { return NetworkService::LocalAddress(); },
        .Ping = [](const QString& host, Milliseconds timeout) -> std::optional<double> {
            // A failed ping becomes an absent value, so the speeds read in the same run are kept.
            try {
                return NetworkStatus::Ping(host, timeout);
            } catch (const PingError&) {
                return std::nullopt;
            }
        },
    };
}

NetworkService& NetworkService::Instance()
{
    static NetworkService* service = new NetworkService(NetworkSources::System());
    return *service;
}

NetworkService::NetworkService(NetworkSources sources) : shared_(std::make_shared<Shared>())
{
    shared_->Sources = std::move(sources);
}

NetworkService::~NetworkService() = default;

void NetworkService::Activate(const NetworkWidgetSettings& settings)
{
    {
        // Every activation sets the host, also while sampling is under way, so the latest one
        // counts for all widgets.
        std::lock_guard lock(shared_->Lock);
        shared_->PingHost = settings.Normalized().PingHost;
    }
    if (activations_++ > 0)
        return;
    // Tick 0 is a multiple of both 5 and 3, so the first sample reads everything, and the direct
    // call below saves a second of waiting.
    tick_ = 0;
    shared_->FreshMeter = true;
    timer_ = std::make_unique<Timer>();
    timer_->Repeat(Seconds(1), [this] { Tick(); });
    Tick();
}

void NetworkService::Deactivate()
{
    // Held at 0: from -1, the next Activate would only bring the count to 0, and every result
    // would be dropped.
    activations_ = std::max(0, activations_ - 1);
    if (activations_ == 0)
        timer_.reset();
}

void NetworkService::Tick()
{
    // A tick that comes while a run is still busy is skipped without advancing tick_, so a slow
    // ping delays the connection reading but doesn't lose it.
    if (shared_->Busy.exchange(true))
        return;
    const int tick = tick_++;
    RunInBackground(
        *this,
        [shared = shared_, tick] {
            // Clears Busy on every way out, exceptions included; otherwise one failed run would
            // end the sampling for good.
            struct Release {
                Shared& Owner;
                ~Release() { Owner.Busy = false; }
            } release{*shared};
            TickResult result;
            if (shared->FreshMeter.exchange(false))
                shared->Meter = NetworkMeter();
            if (const auto counters = shared->Sources.Counters())
                result.Speeds = shared->Meter.Next(*counters, shared->Clock.Elapsed().count());
            // The connection is read on ticks 0, 5, 10 and the ping on 0, 3, 6, so both fall
            // together again on tick 15.
            if (tick % 5 == 0) {
                result.ReadConnection = true;
                try {
                    result.Profile = shared->Sources.Connection();
                    if (result.Profile)
                        result.Address = shared->Sources.LocalAddress();
                } catch (const std::exception& error) {
                    Log::Info("network: no connection profile: {0}", error.what());
                    result.Profile.reset();
                }
            }
            if (tick % 3 == 0) {
                QString host;
                {
                    // The host is copied so that the lock is free during the ping and Activate
                    // needn't wait for it.
                    std::lock_guard lock(shared->Lock);
                    host = shared->PingHost;
                }
                result.Pinged = true;
                result.Ping = shared->Sources.Ping(host, PingTimeout);
            }
            return result;
        },
        [this](TickResult result) {
            // The last widget may have gone while the run was under way; its result is then
            // dropped.
            if (activations_ == 0)
                return;
            if (result.Speeds)
                history_.Add(result.Speeds->Down, result.Speeds->Up);
            if (result.ReadConnection)
                connection_ =
                    result.Profile ? std::optional(Describe(*result.Profile, result.Address)) : std::nullopt;
            if (result.Pinged)
                ping_ = result.Ping;
            emit Updated();
        },
        [](const std::exception& error) { Log::Info("network: sample failed: {0}", error.what()); });
}

NetworkConnection NetworkService::Describe(const InternetProfile& profile, std::optional<QString> address)
{
    NetworkConnection connection;
    connection.IsWifi = profile.IsWifi;
    if (profile.IsWifi)
        // A hidden network or a driver may give an empty SSID: the profile's name is the one the user knows.
        connection.Name = profile.Ssid && !profile.Ssid->isEmpty() ? *profile.Ssid : profile.ProfileName;
    else
        connection.Name =
            profile.ProfileName.trimmed().isEmpty() ? Strings::Get("NetworkEthernet") : profile.ProfileName;
    // Without a reading, Wi-Fi gets 3 bars and a wired connection 0.
    connection.SignalBars = profile.SignalBars.value_or(profile.IsWifi ? 3 : 0);
    connection.HasInternet = profile.HasInternet;
    connection.LocalAddress = std::move(address);
    return connection;
}

// Takes the first adapter in the list that is up, has a gateway and an IPv4 address, and is
// neither software nor virtual. Finding none and failing to read the list give the same empty
// result.
std::optional<QString> NetworkService::LocalAddress()
{
    try {
        for (const NetworkAdapterRow& row : NetworkAdapters::ListWithAddresses()) {
            if (row.IsUp && !row.IsSoftware && !NetworkMeter::IsVirtualInterface(row.Name, row.Description) &&
                row.HasGateway && !row.Ipv4Addresses.empty())
                return row.Ipv4Addresses.front();
        }
    } catch (const NetworkInformationError&) {
    }
    return std::nullopt;
}

} // namespace VorleQuib
