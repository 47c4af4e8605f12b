#include "VorleQuib.Core/Connectivity/NetworkRecords.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(NetworkFormat, WritesSpeedsInBitsAndPingsInWholeMilliseconds)
{
    const struct {
        double bytes;
        const char* value;
        const char* unit;
    } speeds[] = {
        {0, "0.0", "kb/s"},        {-5, "0.0", "kb/s"},       {12500, "100", "kb/s"},
        {125000, "1.0", "Mb/s"},   {1250000, "10.0", "Mb/s"}, {150000000, "1.2", "Gb/s"},
        {6243.75, "50.0", "kb/s"},
    };
    for (const auto& c : speeds)
        EXPECT_EQ(NetworkFormat::Speed(c.bytes, QLocale::c()), std::pair(QString(c.value), QString(c.unit)))
            << c.bytes;

    EXPECT_EQ(NetworkFormat::Ping(23.4), "23 ms");
    EXPECT_EQ(NetworkFormat::Ping(59.6), "60 ms");
    const struct {
        std::optional<double> ms;
        int level;
    } qualities[] = {{std::nullopt, 3}, {59.6, 0}, {60, 1}, {149.9, 1}, {150, 2}};
    for (const auto& c : qualities)
        EXPECT_EQ(NetworkFormat::Quality(c.ms), c.level);
}

TEST(NetworkHistory, KeepsFortySpeedsScaledToTheirPeak)
{
    NetworkHistory history;
    EXPECT_EQ(history.Peak(), 65536);
    history.Add(32768, -0.0);
    EXPECT_EQ(history.Scale(history.DownSeries()), std::vector{0.5});
    EXPECT_EQ(history.UpSeries(), std::vector{0.0});
    for (int i = 0; i < 45; ++i)
        history.Add(i * 10000.0, 1000);
    EXPECT_EQ(history.DownSeries().size(), 40u);
    EXPECT_EQ(history.DownSeries().front(), 50000);
    EXPECT_EQ(history.LastDown(), 440000);
    EXPECT_EQ(history.Peak(), 440000);
    EXPECT_EQ(history.Scale(history.DownSeries()).back(), 1.0);
}

TEST(NetworkWidgetSettings, ReadsTheHostTrimmedAndBlankAsTheDefault)
{
    const auto read = [](const char* text) {
        return FromJsonRepaired<NetworkWidgetSettings>(Json::Parse(text)).Normalized();
    };
    EXPECT_EQ(read("{}").PingHost, NetworkWidgetSettings::DefaultPingHost);
    EXPECT_EQ(read(R"({"pingHost": "  "})").PingHost, NetworkWidgetSettings::DefaultPingHost);
    EXPECT_EQ(read(R"({"pingHost": " 9.9.9.9 "})").PingHost, "9.9.9.9");
    EXPECT_EQ(read(R"({"style": "compact"})").WidthCells(), 3);
    EXPECT_EQ(read("{}").WidthCells(), 4);
}
