/*
 * Checks the power widget's logic without real hardware: time to full, device kinds, display
 * texts, power modes, the merged device list and the widget's settings. Raw battery rows pass
 * through `Devices`, which filters, groups, names and sorts them, while the other functions turn
 * one value into another.
 */
#include "VorleQuib.Core/Power/PowerRecords.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(PowerFormat, ComputesMinutesToFullInsideADay)
{
    // The missing 10000 at a rate of 20000 per hour takes half an hour. At a rate of 5 it would
    // take 2000 hours, beyond a day, so there is no estimate.
    EXPECT_EQ(PowerFormat::MinutesToFull(40000, 50000, 20000), 30);
    EXPECT_EQ(PowerFormat::MinutesToFull(40000, 50000, 5), std::nullopt);
    EXPECT_EQ(PowerFormat::MinutesToFull(40000, 50000, 0), std::nullopt);
    EXPECT_EQ(PowerFormat::MinutesToFull(std::nullopt, 50000, 100), std::nullopt);
    EXPECT_EQ(PowerFormat::MinutesToFull(50000, 50000, 100), std::nullopt);
    // 2.5 minutes rounds to the even neighbour.
    EXPECT_EQ(PowerFormat::MinutesToFull(0, 250, 6000), 2);
}

TEST(PowerFormat, ClassifiesByTheFirstMatchingGroup)
{
    // Names match on parts of words and without case, so "Open Tracker" counts as a pen. The audio
    // flag decides only when no name group matches, as the two "Thing" rows show.
    const struct {
        const char* name;
        bool audio;
        PowerDeviceKind kind;
    } cases[] = {
        {"WH-1000XM4", false, PowerDeviceKind::Headphones},
        {"Bose Headphones", false, PowerDeviceKind::Headphones},
        {"Xbox Wireless Headset", false, PowerDeviceKind::Headphones},
        {"MX Keys", false, PowerDeviceKind::Keyboard},
        {"MX Master 3", false, PowerDeviceKind::Mouse},
        {"Xbox Wireless Controller", false, PowerDeviceKind::Controller},
        {"Surface Pen", false, PowerDeviceKind::Pen},
        {"Open Tracker", false, PowerDeviceKind::Pen},
        {"Pixel 7", false, PowerDeviceKind::Phone},
        {"Thing", true, PowerDeviceKind::Headphones},
        {"Thing", false, PowerDeviceKind::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PowerFormat::Classify(c.name, c.audio), c.kind) << c.name;
}

TEST(PowerFormat, WritesPercentagesAndDurations)
{
    // Here 12.5 rounds up to 13, unlike the minutes to full, which round a half to the even
    // neighbour.
    EXPECT_EQ(PowerFormat::Percent(0.125), "13%");
    EXPECT_EQ(PowerFormat::Percent(1.7), "100%");
    EXPECT_EQ(PowerFormat::Percent(-1), "0%");
    const struct {
        int minutes;
        const char* text;
    } cases[] = {{0, "0 min"}, {60, "1 h"}, {95, "1 h 35 min"}, {120, "2 h"}, {7, "7 min"}, {-5, "0 min"}};
    for (const auto& c : cases)
        EXPECT_EQ(PowerFormat::Duration(c.minutes), c.text);
}

TEST(PowerModes, MapsOverlaySchemes)
{
    EXPECT_EQ(PowerModes::FromOverlay(QUuid("3af9b8d9-7c97-431d-ad78-34a8bfea439f")),
              PowerMode::BestEfficiency);
    EXPECT_EQ(PowerModes::FromOverlay(QUuid("961cc777-2547-4f9d-8174-7d86181b8a7a")),
              PowerMode::BestEfficiency);
    EXPECT_EQ(PowerModes::FromOverlay(QUuid("ded574b5-45a0-4f42-8737-46345c09c238")),
              PowerMode::BestPerformance);
    EXPECT_EQ(PowerModes::FromOverlay(QUuid("12345678-1234-1234-1234-123456789abc")), PowerMode::Balanced);
    EXPECT_TRUE(PowerModes::Overlay(PowerMode::Balanced).isNull());
    // Balanced has a null overlay, so the round trip also shows that a null id reads back as
    // Balanced.
    for (const PowerMode mode : PowerModes::All)
        EXPECT_EQ(PowerModes::FromOverlay(PowerModes::Overlay(mode)), mode);
}

TEST(PowerFormat, ListsEachConnectedDeviceOnceByItsContainer)
{
    const Guid headset = QUuid("aaaaaaaa-0000-0000-0000-000000000001");
    const Guid mouse = QUuid("aaaaaaaa-0000-0000-0000-000000000002");
    const Guid paired = QUuid("aaaaaaaa-0000-0000-0000-000000000003");
    const Guid lost = QUuid("aaaaaaaa-0000-0000-0000-000000000004");
    // The headset's two rows share a container and become one device at 40 %. Levels of 101 and
    // −1, the row flagged false and the device that is not connected drop out.
    const std::vector<DeviceBatteryEntry> rows = {
        {"h1", "Headset Hands-Free AG", 40, true, headset, "Zeta Headset", true},
        {"h2", "Headset Stereo", 90, true, headset, "Zeta Headset", true},
        {"m", "Mouse", 101, true, mouse, "Mouse", true},
        {"m2", "Mouse", -1, true, mouse, "Mouse", true},
        {"s", "Text level", 50, false, std::nullopt},
        {"p", "Paired pad", 70, true, paired, "Pad", false},
        {"l", "alpha keyboard", 20, true, lost, std::nullopt, std::nullopt, "gone"},
        {"own", "beta pen", 55, true, std::nullopt},
    };
    QStringList log;
    const std::vector<PowerDevice> devices =
        PowerFormat::Devices(rows, [&](const QString& line) { log << line; });
    ASSERT_EQ(devices.size(), 3u);
    // A failed container lookup is logged and the row's own name is used. Sorting ignores case, or
    // "Zeta" would come before the lower-case names.
    EXPECT_EQ(devices[0], (PowerDevice{FormatGuid(lost), "alpha keyboard", PowerDeviceKind::Keyboard, 0.2}));
    EXPECT_EQ(devices[1], (PowerDevice{"own", "beta pen", PowerDeviceKind::Pen, 0.55}));
    EXPECT_EQ(devices[2], (PowerDevice{FormatGuid(headset), "Zeta Headset", PowerDeviceKind::Headphones, 0.4}));
    // The "own" row has no container either, but without an error text it stays out of the log and
    // keeps its own id.
    EXPECT_EQ(log, QStringList{"power: no container for alpha keyboard: gone"});
}

TEST(PowerWidgetSettings, ReadsItsStyleAndWidth)
{
    const auto read = [](const char* text) { return FromJsonRepaired<PowerWidgetSettings>(Json::Parse(text)); };
    EXPECT_EQ(read("{}"), PowerWidgetSettings{});
    EXPECT_EQ(read("{}").WidthCells(), 6);
    // The width is worked out from the settings: 6 cells by default, 4 for rings without the power
    // mode.
    EXPECT_EQ(read(R"({"style": "rings", "showsPowerMode": false})").WidthCells(), 4);
    EXPECT_FALSE(read(R"({"showsPowerMode": false})").ShowsPowerMode);
}
