/*
 * Checks how the stored settings of the pulse widget are repaired, what they make the widget show
 * and sample, and how its figures are written. Stored text goes through a lenient read and then
 * through normalising, and the style then decides which of the settings count. The layout, format
 * and glyph tests work on plain values without any settings. Most of the expectations sit in
 * tables, where each row is a case of its own.
 */
#include "VorleQuib.Core/Pulse/PulseSettings.h"
#include "support/Support.h"

using namespace VorleQuib;

namespace {

// Takes the two steps in the order they need: the lenient read settles members it cannot use, and
// Normalized then moves readable but unsupported values to supported ones.
PulseWidgetSettings Read(const char* text)
{
    return FromJsonRepaired<PulseWidgetSettings>(Json::Parse(text)).Normalized();
}

} // namespace

TEST(PulseWidgetSettings, NormalisesWhatIsStored)
{
    const PulseWidgetSettings stored = Read(R"({"interval": 3, "detailedRing": "network", "style": "rings"})");
    // The interval 3 is readable but not supported and becomes 2, while 10 is kept further down.
    // Network is likewise a valid metric but not one the detailed ring can show, so the ring
    // returns to the processor.
    EXPECT_EQ(stored.Interval, 2);
    EXPECT_EQ(stored.DetailedRing, PulseMetric::Cpu);
    EXPECT_EQ(stored.Style, PulseStyle::Rings);
    EXPECT_EQ(stored.ShownMetrics(), PulseWidgetSettings::AllMetrics);
    EXPECT_EQ(Read(R"({"interval": 10})").Interval, 10);
    // Null counts as never chosen and gives all metrics. An empty list is a choice and is kept,
    // with the processor standing in when the metrics are asked for.
    EXPECT_EQ(Read(R"({"visibleMetrics": null})").VisibleMetrics, PulseWidgetSettings::AllMetrics);

    // An empty list shows and samples the processor alone.
    const PulseWidgetSettings empty = Read(R"({"visibleMetrics": [], "style": "list"})");
    EXPECT_EQ(empty.ShownMetrics(), std::vector{PulseMetric::Cpu});
    EXPECT_EQ(empty.SampledMetrics(), std::set{PulseMetric::Cpu});
    // The stored order does not matter: the metrics come back in the fixed order of the full list.
    EXPECT_EQ(Read(R"({"visibleMetrics": ["network", "cpu"]})").ShownMetrics(),
              (std::vector{PulseMetric::Cpu, PulseMetric::Network}));

    // Pins the member names, their order and the defaults, since the expected text is compared as
    // a whole.
    EXPECT_EQ(ToJson(PulseWidgetSettings{}).Write(),
              R"({"style":"cards","leftCard":"cpu","rightCard":"ram","detailedRing":"cpu",)"
              R"("visibleMetrics":["cpu","ram","gpu","disk","battery","network"],"interval":2,)"
              R"("showsHoverLabels":false})");
}

TEST(PulseWidgetSettings, SamplesWhatTheStyleShows)
{
    using M = PulseMetric;
    // Cards sample their two metrics, and the same metric on both sides is sampled once. The
    // detailed style samples its ring and three rows and ignores the cards. The rings style
    // samples the visible metrics, here all six by default.
    const struct {
        PulseStyle style;
        M left, right, ring;
        std::set<M> sampled;
        PulseDetailLevel level;
        int cells;
    } cases[] = {
        {PulseStyle::Cards, M::Cpu, M::Cpu, M::Cpu, {M::Cpu}, PulseDetailLevel::Details, 4},
        {PulseStyle::Cards, M::Gpu, M::Network, M::Cpu, {M::Gpu, M::Network}, PulseDetailLevel::Details, 4},
        {PulseStyle::Detailed,
         M::Cpu,
         M::Ram,
         M::Cpu,
         {M::Cpu, M::Ram, M::Gpu, M::Disk},
         PulseDetailLevel::WithProcesses,
         6},
        {PulseStyle::Detailed,
         M::Cpu,
         M::Ram,
         M::Ram,
         {M::Ram, M::Cpu, M::Gpu, M::Disk},
         PulseDetailLevel::WithProcesses,
         6},
        {PulseStyle::Detailed,
         M::Cpu,
         M::Ram,
         M::Battery,
         {M::Battery, M::Cpu, M::Ram, M::Gpu},
         PulseDetailLevel::WithProcesses,
         6},
        {PulseStyle::Rings,
         M::Cpu,
         M::Ram,
         M::Cpu,
         {M::Cpu, M::Ram, M::Gpu, M::Disk, M::Battery, M::Network},
         PulseDetailLevel::None,
         4},
    };
    for (const auto& c : cases) {
        PulseWidgetSettings settings;
        settings.Style = c.style;
        settings.LeftCard = c.left;
        settings.RightCard = c.right;
        settings.DetailedRing = c.ring;
        EXPECT_EQ(settings.SampledMetrics(), c.sampled) << settings.ToString().toStdString();
        EXPECT_EQ(settings.DetailLevel(), c.level);
        EXPECT_EQ(settings.WidthCells(), c.cells);
    }
    PulseWidgetSettings disk;
    disk.DetailedRing = PulseMetric::Disk;
    // The rows are the first three of processor, memory, graphics and disk that are not already
    // the ring. With the disk as ring nothing before it is skipped; with the default processor
    // ring the rows move up by one and the disk comes in.
    EXPECT_EQ(disk.DetailedRows(), (std::vector{M::Cpu, M::Ram, M::Gpu}));
    EXPECT_EQ(PulseWidgetSettings{}.DetailedRows(), (std::vector{M::Ram, M::Gpu, M::Disk}));
}

TEST(PulseLayout, SpreadsRingsOverOneToThreeColumns)
{
    // The index is the number of rings: up to 2 take one column, 3 and 4 take two, and 5 to 7 take
    // three. Zero rings still give one column, so a caller can divide by the result.
    const int columns[] = {1, 1, 1, 2, 2, 3, 3, 3};
    for (int count = 0; count < 8; ++count)
        EXPECT_EQ(PulseLayout::RingColumns(count), columns[count]) << count;
}

TEST(PulseFormat, WritesFiguresRoundingHalvesAway)
{
    const QLocale c = QLocale::c();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // Rates change unit at 1000 but divide by 1024, which keeps the number short: 1023 / 1024 =
    // 0.999 is written "1.0K". Disk rates do the same, so 1000 MB/s becomes 1000 / 1024 = 0.98,
    // written "1.0 GB/s". Missing values, a zero clock, a zero temperature and a zero total give
    // empty text, but a missing percentage gives a dash. Negative rates, negative zero included,
    // show as zero without a sign.
    const struct {
        QString text, expected;
    } cases[] = {
        {PulseFormat::Percent(0.423), "42%"},
        {PulseFormat::Percent(0.005), "1%"},
        {PulseFormat::Percent(std::nullopt), "\u2013"},
        {PulseFormat::Rate(999), "999B"},
        {PulseFormat::Rate(1023), "1.0K"},
        {PulseFormat::Rate(1500), "1.5K"},
        {PulseFormat::Rate(1000000), "977K"},
        {PulseFormat::Rate(5000000), "4.8M"},
        {PulseFormat::Rate(-0.0), "0B"},
        {PulseFormat::Ghz(2893, c), "2.9 GHz"},
        {PulseFormat::Ghz(0, c), ""},
        {PulseFormat::Ghz(std::nullopt, c), ""},
        {PulseFormat::Temperature(61.6), "62\u00B0"},
        {PulseFormat::Temperature(0), ""},
        {PulseFormat::UsedOfTotal(8375000000, 17179869184, c), "7.8 / 16 GB"},
        {PulseFormat::UsedOfTotal(std::nullopt, 17179869184, c), ""},
        {PulseFormat::UsedOfTotal(1, 0, c), ""},
        {PulseFormat::Gigabytes(150LL << 30, c), "150"},
        {PulseFormat::DiskRate(1048576000, c), "1.0 GB/s"},
        {PulseFormat::DiskRate(15 * 1048576.0, c), "15 MB/s"},
        {PulseFormat::DiskRate(-5, c), "0.0 MB/s"},
        // The patterns have no group separator in any culture, only its decimal point.
        {PulseFormat::UsedOfTotal(1234LL << 30, 1863LL << 30, english), "1234 / 1863 GB"},
        {PulseFormat::UsedOfTotal(8375000000, 2000LL << 30, german), "7,8 / 2000 GB"},
        {PulseFormat::DiskRate(3000 * 1048576.0, german), "2,9 GB/s"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(text, expected);
}

TEST(BatteryLevelGlyph, RoundsTenthsHalvesToEven)
{
    // The level is multiplied by ten and rounded, with halves going to the even step: 0.85 gives
    // 8.5 and step 8, and 0.75 gives 7.5 and step 8 as well, so both share a glyph. Step 2 is
    // 0xE850 + 2. The full battery has a code outside that run, and 1.7 is clamped to full.
    const struct {
        double level;
        bool charging;
        char32_t glyph;
    } cases[] = {
        {0.95, false, 0xE83F}, {0.85, false, 0xE858}, {0.25, false, 0xE852}, {0.05, false, 0xE850},
        {1.0, true, 0xEA93},   {0.75, false, 0xE858}, {0.0, true, 0xE85A},   {1.7, false, 0xE83F},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BatteryLevelGlyph(c.level, c.charging), c.glyph) << c.level;
}
