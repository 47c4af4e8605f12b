#include "VorleQuib.Core/Net/ServiceAddresses.h"
#include "VorleQuib.Core/Net/WebAddress.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(WebAddress, AllowsHttpsAndPlainHttpOnlyToThisComputer)
{
    const struct {
        const char* address;
        bool allowed;
    } cases[] = {
        {"https://api.example.com/v1", true},
        {"HTTPS://api.example.com", true},
        {"http://127.0.0.1:8080/feed", true},
        {"http://127.8.9.10", true},
        {"http://localhost:3000", true},
        {"http://[::1]:9000/", true},
        {"http://api.example.com", false},
        {"http://127.0.0.1.example.com", false},
        {"http://localhost.example.com", false},
        {"http://10.0.0.1", false},
        {"ftp://127.0.0.1", false},
        {"file:///tmp/feed", false},
        {"https://", false},
        {"not a url", false},
    };
    for (const auto& [address, allowed] : cases)
        EXPECT_EQ(WebAddress::IsAllowed(QUrl(address)), allowed) << address;

    // A request that began on https stays on https; one that began on loopback http may stay there.
    const struct {
        const char* start;
        const char* hop;
        bool allowed;
    } hops[] = {
        {"https://feed.example/f", "https://cdn.example/p", true},
        {"https://feed.example/f", "http://127.0.0.1:8080/p", false},
        {"https://feed.example/f", "http://localhost/p", false},
        {"https://127.0.0.1:9000/f", "http://127.0.0.1:9000/p", false},
        {"http://127.0.0.1:8080/f", "http://127.0.0.1:8081/p", true},
        {"http://127.0.0.1:8080/f", "https://cdn.example/p", true},
        {"http://127.0.0.1:8080/f", "http://cdn.example/p", false},
    };
    for (const auto& [start, hop, allowed] : hops)
        EXPECT_EQ(WebAddress::MayFollow(QUrl(start), QUrl(hop)), allowed) << start << " -> " << hop;

    EXPECT_TRUE(WebAddress::SameOrigin(QUrl("https://a.example/x"), QUrl("https://A.example:443/y?z")));
    EXPECT_FALSE(WebAddress::SameOrigin(QUrl("https://a.example"), QUrl("http://a.example")));
    EXPECT_FALSE(WebAddress::SameOrigin(QUrl("https://a.example"), QUrl("https://b.a.example")));
    EXPECT_FALSE(WebAddress::SameOrigin(QUrl("http://127.0.0.1:1"), QUrl("http://127.0.0.1:2")));
}

TEST(WebAddress, ForLogLeavesOutWhereTokensTravel)
{
    const struct {
        const char* location;
        const char* logged;
    } cases[] = {
        {"https://updates.example.com/feed", "https://updates.example.com/feed"},
        {"https://me:s3cret@updates.example.com:8443/feed?token=abc#key",
         "https://updates.example.com:8443/feed"},
        {"https://updates.example.com/feed?key=abc&channel=beta", "https://updates.example.com/feed"},
        {"file:///srv/feed?sig=abc", "file:///srv/feed"},
        {"https://me:s3cret@[bad/feed", "(address)"},
        {"/srv/releases", "/srv/releases"},
        {"C:\\Releases\\feed", "C:\\Releases\\feed"},
    };
    for (const auto& [location, logged] : cases)
        EXPECT_EQ(WebAddress::ForLog(location), logged) << location;
}

TEST(ServiceAddresses, SettingsReplaceDefaultsOnlyWithAllowedAddresses)
{
    ServiceAddressTable table;
    table.AddDefault("lyrics", QUrl("https://lyrics.example/api"));
    table.AddDefault("weather", QUrl("https://weather.example"));
    table.AddDefault("usage", QUrl("https://usage.example"));
    EXPECT_EQ(table.Get("lyrics"), QUrl("https://lyrics.example/api"));
    EXPECT_EQ(table.Get("unknown"), QUrl());

    const LogCapture log;
    table.ApplyOverrides(Json::Parse(R"({"lyrics":"http://127.0.0.1:4000/lyrics",
        "weather":"http://user:hunter2@weather.example","usage":7,"extra":"https://extra.example"})"));
    EXPECT_EQ(table.Get("lyrics"), QUrl("http://127.0.0.1:4000/lyrics"));
    EXPECT_EQ(table.Get("weather"), QUrl("https://weather.example"));
    EXPECT_EQ(table.Get("usage"), QUrl("https://usage.example"));
    EXPECT_EQ(table.Get("extra"), QUrl("https://extra.example"));
    EXPECT_EQ(log.Count("addresses: ignored"), 2);
    EXPECT_TRUE(log.Contains("http://weather.example for weather"));
    EXPECT_FALSE(log.Lines().join('\n').contains("hunter2"));

    // A later change of the settings takes the whole set anew.
    table.ApplyOverrides(Json::Parse(R"({})"));
    EXPECT_EQ(table.Get("lyrics"), QUrl("https://lyrics.example/api"));
    table.ApplyOverrides(Json::Parse(R"(["https://x.example"])"));
    EXPECT_EQ(log.Count("addresses: ignored"), 3);
}
