#include "VorleQuib.Platform/Network/NetworkStatus.h"
#include "support/NetworkManagerStandIn.h"

#include <QFile>
#include <QRegularExpression>

using namespace VorleQuib;

namespace {

/// Connects the stand-in's Wi-Fi adapter to the network "Cafe" at 82 %; the active connection's path.
QString ConnectToTheCafe(Testing::NetworkManagerStandIn& network)
{
    const QString device = "/org/freedesktop/NetworkManager/Devices/wlan0";
    const QString point = network
                              .Mock("AddAccessPoint", {device, "cafe", "Cafe", "00:11:22:33:44:55", 2u, 2437u,
                                                       54000u, QVariant::fromValue(uchar(82)), 0u})
                              .toString();
    const QString settings =
        network.Mock("AddWiFiConnection", {device, "CafeProfile", "Cafe", "wpa-psk"}).toString();
    return network.Mock("AddActiveConnection", {QStringList{device}, settings, point, "cafe", 2u}).toString();
}

} // namespace

TEST(NetworkStatusLinux, ReadsTheConnectionThatHoldsTheDefaultRoute)
{
    // The stand-in, like older versions of NetworkManager, has no primary connection: the active connection
    // with the default route is the internet connection, and one without it is not.
    Testing::NetworkManagerStandIn network;
    const QString active = ConnectToTheCafe(network);
    const std::optional<InternetProfile> connected = NetworkStatus::InternetConnection();
    ASSERT_TRUE(connected);
    EXPECT_TRUE(connected->IsWifi);
    EXPECT_EQ(connected->Ssid, "Cafe");
    EXPECT_EQ(connected->SignalBars, 4);

    QDBusMessage set = QDBusMessage::createMethodCall("org.freedesktop.NetworkManager", active,
                                                      "org.freedesktop.DBus.Properties", "Set");
    set << "org.freedesktop.NetworkManager.Connection.Active"
        << "Default" << QVariant::fromValue(QDBusVariant(false));
    ASSERT_NE(QDBusConnection::systemBus().call(set).type(), QDBusMessage::ErrorMessage);
    EXPECT_FALSE(NetworkStatus::InternetConnection()) << "a connection without the default route";
}

TEST(NetworkStatusLinux, GivesUpOnANetworkManagerThatStopsAnsweringWithinOneCallsTime)
{
    Testing::NetworkManagerStandIn network;
    ConnectToTheCafe(network);
    ASSERT_TRUE(NetworkStatus::InternetConnection());
    // The connection is found, and then the service hangs: the reading fails as a whole, rather than each of
    // the calls still to come waiting out a time of its own and the profile coming back with holes.
    network.AnswerLate("Connectivity", 5);
    EXPECT_THROW(NetworkStatus::InternetConnection(), ConnectionProfileError);
}

TEST(NetworkStatusLinux, WithoutNetworkManagerNamesTheDefaultRoutesInterfaceButNotTheInternet)
{
    QFile table("/proc/net/route");
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    const QByteArray routes = table.readAll();
    if (!QRegularExpression(R"(\n(\S+)\s+00000000\s+\S+\s+\S*[2367abefABEF]\s)").match(routes).hasMatch())
        GTEST_SKIP() << "this machine has no default route through a gateway";
    const std::optional<InternetProfile> profile = NetworkStatus::InternetConnection();
    ASSERT_TRUE(profile);
    EXPECT_FALSE(profile->ProfileName.isEmpty());
    // A route to a gateway says nothing of what lies beyond it.
    EXPECT_FALSE(profile->HasInternet);
}
