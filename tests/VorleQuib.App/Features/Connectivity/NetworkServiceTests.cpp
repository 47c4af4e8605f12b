#include "VorleQuib.App/Features/Connectivity/NetworkService.h"
#include "VorleQuib.App/Features/Connectivity/NetworkWidget.h"
#include "support/SignalCount.h"
#include "support/Support.h"
#include "support/WidgetStage.h"

using namespace VorleQuib;

namespace {

/// Sources that count what they were asked and give set answers.
struct CountingSources {
    std::shared_ptr<std::atomic<int>> connections = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> pings = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<std::int64_t>> received = std::make_shared<std::atomic<std::int64_t>>(0);
    std::optional<InternetProfile> profile;

    NetworkSources Make() const
    {
        return {
            .Counters = [received = received]() -> std::optional<std::vector<InterfaceCounter>> {
                *received += 125000;
                return std::vector<InterfaceCounter>{{"eth0", *received, 0}};
            },
            .Connection =
                [connections = connections, profile = profile] {
                    ++*connections;
                    return profile;
                },
            .LocalAddress = [] { return std::optional<QString>("192.168.1.20"); },
            .Ping = [pings = pings](const QString& host, Milliseconds) -> std::optional<double> {
                ++*pings;
                return host == "192.0.2.1" ? std::optional(23.4) : std::nullopt;
            },
        };
    }
};

} // namespace

TEST(NetworkService, ReadsTheConnectionEveryFifthAndPingsEveryThirdTick)
{
    CountingSources sources;
    sources.profile = InternetProfile{.ProfileName = "", .IsWifi = false, .HasInternet = true};
    NetworkService service(sources.Make());
    SignalCount updates(&service, &NetworkService::Updated);
    NetworkWidgetSettings settings;
    settings.PingHost = " 192.0.2.1 ";
    service.Activate(settings);
    ASSERT_TRUE(WaitUntil([&] { return updates.count() >= 1; }));
    // The first tick reads the connection and pings, and has no speeds yet.
    EXPECT_EQ(*sources.connections, 1);
    EXPECT_EQ(*sources.pings, 1);
    EXPECT_TRUE(service.History().DownSeries().empty());
    ASSERT_TRUE(service.Connection());
    EXPECT_EQ(service.Connection()->Name, "Ethernet");
    EXPECT_EQ(service.Connection()->SignalBars, 0);
    EXPECT_EQ(service.Connection()->LocalAddress, "192.168.1.20");
    EXPECT_EQ(service.Ping(), 23.4);

    // Ticks 0 to 5: connection at 0 and 5, ping at 0 and 3.
    ASSERT_TRUE(WaitUntil([&] { return updates.count() >= 6; }, 15s));
    service.Deactivate();
    EXPECT_FALSE(service.IsRunning());
    EXPECT_EQ(*sources.connections, 2);
    EXPECT_EQ(*sources.pings, 2);
    ASSERT_FALSE(service.History().DownSeries().empty());
    EXPECT_NEAR(service.History().LastDown(), 125000, 40000);

    // A second activation starts counting afresh, so the connection is read at once, and its meter too: the
    // first tick gives no speed rather than one averaged over the hidden time.
    const std::size_t speeds = service.History().DownSeries().size();
    const int before = updates.count();
    service.Activate(settings);
    ASSERT_TRUE(WaitUntil([&] { return updates.count() > before; }));
    service.Deactivate();
    EXPECT_EQ(*sources.connections, 3);
    EXPECT_EQ(service.History().DownSeries().size(), speeds);
}

TEST(NetworkService, CountsActivationsAndNamesConnections)
{
    CountingSources sources;
    NetworkService service(sources.Make());
    service.Activate({});
    service.Activate({});
    service.Deactivate();
    EXPECT_TRUE(service.IsRunning());
    service.Deactivate();
    service.Deactivate();
    EXPECT_FALSE(service.IsRunning());

    const struct {
        InternetProfile profile;
        QString name;
        int bars;
    } cases[] = {
        {{.ProfileName = "Home", .IsWifi = true, .Ssid = "Cafe"}, "Cafe", 3},
        {{.ProfileName = "Home", .IsWifi = true, .SignalBars = 1}, "Home", 1},
        {{.ProfileName = "Home", .IsWifi = true, .Ssid = ""}, "Home", 3},
        {{.ProfileName = "  ", .IsWifi = false}, "Ethernet", 0},
        {{.ProfileName = "Office LAN", .IsWifi = false, .SignalBars = 5}, "Office LAN", 5},
    };
    for (const auto& c : cases) {
        const NetworkConnection connection = NetworkService::Describe(c.profile, std::nullopt);
        EXPECT_EQ(connection.Name, c.name);
        EXPECT_EQ(connection.SignalBars, c.bars);
    }
}

TEST(NetworkWidget, ShowsTheConnectionByItsGlyph)
{
    const struct {
        std::optional<NetworkConnection> connection;
        char32_t glyph;
    } cases[] = {
        {std::nullopt, 0xE7BA},
        {NetworkConnection{.IsWifi = false}, 0xE839},
        {NetworkConnection{.IsWifi = true, .SignalBars = 0}, 0xE872},
        {NetworkConnection{.IsWifi = true, .SignalBars = 2}, 0xE873},
        {NetworkConnection{.IsWifi = true, .SignalBars = 3}, 0xE874},
        {NetworkConnection{.IsWifi = true, .SignalBars = 5}, 0xE701},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NetworkWidget::ConnectionGlyph(c.connection), c.glyph);
}

TEST(NetworkStatus, PingsLoopbackAndFailsSoftOnBadHosts)
{
    std::optional<double> loopback;
    try {
        loopback = NetworkStatus::Ping("127.0.0.1", Milliseconds(1500));
    } catch (const PingError& error) {
        GTEST_SKIP() << "this system lets this user send no echo: " << error.what();
    }
    ASSERT_TRUE(loopback) << "loopback did not answer";
    EXPECT_GE(*loopback, 0);
    EXPECT_LT(*loopback, 1500);
    EXPECT_THROW(NetworkStatus::Ping("", Milliseconds(100)), PingError);
    EXPECT_THROW(NetworkStatus::Ping("no such host.invalid", Milliseconds(100)), PingError);
}

TEST(NetworkWidget, GivesItsActivationBackWhenDroppedWhileShown)
{
    CountingSources sources;
    NetworkService service(sources.Make());
    Testing::WidgetStage stage;
    stage.Add<NetworkWidget>(service).OnVisibleChanged(true);
    EXPECT_TRUE(service.IsRunning());
    stage.Shown.Root->Clear();
    EXPECT_TRUE(WaitUntil([&] { return !service.IsRunning(); }));
}
