/*
 * Tests the chain that measures the machine: readers turn raw counters into figures, the sampler
 * repeats readings while activated, and the widget holds an activation while shown. FakeCounters
 * stands in for the system and moves on with each question, so figures built from two measurements
 * appear from the second reading. A counter that throws is switched off by the readers, with at
 * most one log line. The battery bytes and the chart's geometry are tested on their own.
 */
#include "VorleQuib.App/Features/Pulse/PulseReaders.h"
#include "VorleQuib.App/Features/Pulse/PulseSampler.h"
#include "VorleQuib.App/Features/Pulse/PulseWidget.h"
#include "VorleQuib.App/Kit/PulseChart.h"
#include "support/Support.h"
#include "support/WidgetStage.h"

using namespace VorleQuib;

namespace {

/// A machine whose figures the test sets; it counts what was asked.
struct FakeCounters final : SystemCounters {
    std::uint64_t Ticks = 0;
    int EngineReads = 0;
    int PerformanceReads = 0;
    bool HasEngines = true;
    // Gives no battery, as the first row of the battery table below shows.
    PowerStatusBytes PowerBytes{1, 0x80, 255};

    std::optional<SystemTimes> Times() override
    {
        // Each question adds 1000 ticks. Between two readings the three times grow by 250, 500 and
        // 500; the last two make a total of 1000, of which 250 are idle, so the processor figure
        // is 0.75.
        Ticks += 1000;
        return SystemTimes{Ticks / 4, Ticks / 2, Ticks / 2};
    }
    std::optional<SpacePair> Memory() override { return SpacePair{16LL << 30, 4LL << 30}; }
    std::optional<SpacePair> SystemDrive() override { return SpacePair{500LL << 30, 125LL << 30}; }
    std::optional<PowerStatusBytes> Power() override { return PowerBytes; }
    std::optional<std::vector<GpuEngineRow>> GpuEngines() override
    {
        // Thrown before the count goes up, so EngineReads holds only the questions that were
        // answered.
        if (!HasEngines)
            throw CounterUnavailable("no such category");
        // The first question yields nothing and the later ones 40 percent, so the graphics figure
        // appears as 0.4 in the second reading.
        if (EngineReads++ == 0)
            return std::nullopt;
        return std::vector<GpuEngineRow>{{"pid_1_luid_A_eng_0_engtype_3D", 40}};
    }
    std::optional<double> BaseMhz() override { return 3000; }
    // 0 at first, then 80 percent of the base 3000 MHz, which makes 2400.
    double ProcessorPerformance() override { return PerformanceReads++ == 0 ? 0 : 80; }
    // Hangs on the performance count, so the rates are still 0 in the first reading.
    std::pair<double, double> DiskRates() override { return {PerformanceReads > 1 ? 1e6 : 0, 0}; }
    // Counts as a missing counter and is logged, whereas the NoGpuSensor below stays silent.
    std::optional<std::int64_t> GpuMemoryUsed() override { throw CounterUnavailable("no memory counters"); }
    std::optional<std::int64_t> GpuMemoryTotal() override { return 8LL << 30; }
    std::optional<double> GpuTemperature() override { throw NoGpuSensor("none"); }
    std::optional<std::vector<ProcessTimeRow>> Processes() override
    {
        // Grows with Ticks, which only Times advances, so the process shows as busy between two
        // readings.
        return std::vector<ProcessTimeRow>{{10, "busy.exe", std::int64_t(Ticks) * 100000}};
    }
    int LogicalProcessors() override { return 4; }
};

std::set<PulseMetric> Everything()
{
    const auto& all = PulseWidgetSettings::AllMetrics;
    return {all.begin(), all.end()};
}

} // namespace

TEST(PulseReaders, GiveTheDeltaFiguresFromTheSecondMeasurement)
{
    auto counters = std::make_unique<FakeCounters>();
    // Taken before the counters move into the readers, which own them from then on; it stays good
    // while the readers live.
    FakeCounters& machine = *counters;
    PulseReaders readers(std::move(counters));
    const PulseReading first = readers.Read(Everything(), PulseDetailLevel::WithProcesses);
    EXPECT_FALSE(first.Cpu);
    EXPECT_FALSE(first.Gpu);
    // 4 of 16 GB are free, so 12 of 16 are used; the drive gives the same 0.75 from 125 free of
    // 500.
    EXPECT_DOUBLE_EQ(*first.Ram, 0.75);
    EXPECT_DOUBLE_EQ(*first.Disk, 0.75);
    EXPECT_FALSE(first.Battery) << "a desktop has no battery";
    EXPECT_FALSE(first.IsCharging);
    ASSERT_TRUE(first.Details);
    EXPECT_FALSE(first.Details->CpuMhz) << "the counter's first value is 0";
    EXPECT_EQ(first.Details->DiskRead, 0);
    // The list is there but empty, since a process's share needs two measurements.
    EXPECT_TRUE(first.Details->TopProcesses->empty());
    EXPECT_EQ(first.Details->RamUsed, 12LL << 30);
    EXPECT_EQ(first.Details->GpuMemoryTotal, 8LL << 30);
    EXPECT_FALSE(first.Details->GpuMemoryUsed);

    const PulseReading second = readers.Read(Everything(), PulseDetailLevel::WithProcesses);
    EXPECT_DOUBLE_EQ(*second.Cpu, 0.75);
    EXPECT_DOUBLE_EQ(*second.Gpu, 0.4);
    EXPECT_DOUBLE_EQ(*second.Details->CpuMhz, 2400);
    ASSERT_EQ(second.Details->TopProcesses->size(), 1u);
    // The name is shown without its extension and with a capital.
    EXPECT_EQ(second.Details->TopProcesses->front().Name, "Busy");

    // Only what is asked is read.
    const int engines = machine.EngineReads;
    // With only the processor asked for, the engine count must stay where it was, and level None
    // leaves the details out.
    const PulseReading processor = readers.Read({PulseMetric::Cpu}, PulseDetailLevel::None);
    EXPECT_EQ(machine.EngineReads, engines);
    EXPECT_FALSE(processor.Ram);
    EXPECT_FALSE(processor.Details);
}

TEST(PulseReaders, SwitchMissingCountersOffWithOneLogLine)
{
    auto counters = std::make_unique<FakeCounters>();
    // Set before the move, while the test still holds the counters.
    counters->HasEngines = false;
    PulseReaders readers(std::move(counters));
    const LogCapture log;
    // Three readings, yet one line per missing counter: the first failure switches it off.
    for (int i = 0; i < 3; ++i) {
        const PulseReading reading = readers.Read(Everything(), PulseDetailLevel::Details);
        EXPECT_FALSE(reading.Gpu);
    }
    EXPECT_EQ(log.Lines().filter("pulse: GPU counters unavailable: no such category").size(), 1);
    EXPECT_EQ(log.Lines().filter("pulse: GPU memory counters unavailable").size(), 1);
    EXPECT_TRUE(log.Lines().filter("GPU temperature").isEmpty()) << "no adapter is no failure";
}

TEST(BatteryCharge, ReadsTheSystemsPowerBytes)
{
    // A flag byte of 0x80 or 255, or a percentage above 100, gives no charge at all. With the
    // first byte 1 a battery counts as charging below 100, so 99 charges and 100 does not. With
    // the first byte 0, the 0x08 flag alone makes it charging.
    const struct {
        PowerStatusBytes bytes;
        std::optional<double> fraction;
        bool charging;
    } cases[] = {
        {{1, 0x80, 255}, std::nullopt, false},
        {{1, 255, 50}, std::nullopt, false},
        {{0, 0, 101}, std::nullopt, false},
        {{1, 0, 100}, 1.0, false},
        {{1, 0, 99}, 0.99, true},
        {{0, 0x08, 40}, 0.4, true},
        {{0, 0x01, 19}, 0.19, false},
    };
    for (const auto& c : cases) {
        const auto charge = BatteryCharge::Of(c.bytes);
        EXPECT_EQ(charge.has_value(), c.fraction.has_value());
        // Read only if both sides have a value; the line above already reports a mismatch.
        if (charge && c.fraction) {
            EXPECT_DOUBLE_EQ(charge->Fraction, *c.fraction);
            EXPECT_EQ(charge->Charging, c.charging);
        }
    }
}

TEST(PulseSampler, MeasuresWhileActivatedAndCountsActivations)
{
    PulseSampler sampler(std::make_shared<PulseReaders>(std::make_unique<FakeCounters>()));
    int updates = 0;
    QObject::connect(&sampler, &PulseSampler::Updated, [&] { ++updates; });
    PulseWidgetSettings settings;
    settings.Style = PulseStyle::List;
    sampler.Activate(settings);
    // A second activation, so one Deactivate below must leave the sampler running.
    sampler.Activate(settings);
    // At once and 0.6 s later: the second has the processor's figure.
    ASSERT_TRUE(WaitUntil([&] { return updates >= 2; }, 5s));
    EXPECT_TRUE(sampler.History().Latest(PulseMetric::Cpu));
    sampler.Deactivate();
    EXPECT_TRUE(sampler.IsRunning());
    sampler.Deactivate();
    // One call more than the activations; the count stays at 0.
    sampler.Deactivate();
    EXPECT_FALSE(sampler.IsRunning());
    EXPECT_EQ(sampler.Activations(), 0);
    const int seen = updates;
    // Long enough for further measurements to show if the sampler had kept going.
    EXPECT_FALSE(WaitUntil([&] { return updates > seen; }, 2.5s)) << "measured while hidden";
}

TEST(PulseWidget, GivesItsActivationBackWhenDroppedWhileShown)
{
    // The panel reports a widget hidden before it lets it go, but a rebuilt row may drop one while shown.
    PulseSampler sampler(std::make_shared<PulseReaders>(std::make_unique<FakeCounters>()));
    Testing::WidgetStage stage;
    stage.Add<PulseWidget>(sampler).OnVisibleChanged(true);
    EXPECT_EQ(sampler.Activations(), 1);
    // Drops the widget while it still counts as shown, so only its destruction can return the
    // activation.
    stage.Shown.Root->Clear();
    EXPECT_TRUE(WaitUntil([&] { return sampler.Activations() == 0; }));
    EXPECT_FALSE(sampler.IsRunning());
}

TEST(PulseChart, PutsTheNewestValueOnTheRightEdge)
{
    PulseChart chart(78, 20, Qt::green, true, 1.6);
    // No values give empty paths, not a line along the bottom.
    chart.Set({});
    EXPECT_TRUE(chart.Line().isEmpty());
    EXPECT_TRUE(chart.Area().isEmpty());

    // One value is a dot on the right edge, at its height.
    const std::vector<double> one{0.25};
    chart.Set(one);
    // The dot is a tiny segment ending at 78, as a path needs two points to have a line. Its
    // height is (1 - 0.25) * 20 = 15 from the top.
    ASSERT_EQ(chart.Line().elementCount(), 2);
    EXPECT_NEAR(chart.Line().elementAt(0).x, 78, 0.02);
    EXPECT_DOUBLE_EQ(chart.Line().elementAt(1).x, 78);
    EXPECT_DOUBLE_EQ(chart.Line().elementAt(0).y, 15);

    // A full history spans the width; 1 touches the top edge and 0 the bottom.
    std::vector<double> full(PulseChart::Points, 0.5);
    // The front is the oldest value, at x 0, and the back the newest, at x 78.
    full.front() = 1;
    full.back() = 0;
    chart.Set(full);
    const QPainterPath& line = chart.Line();
    // One path element per value means straight pieces between the points; curves would add more
    // elements.
    ASSERT_EQ(line.elementCount(), PulseChart::Points);
    EXPECT_NEAR(line.elementAt(0).x, 0, 1e-4);
    EXPECT_NEAR(line.elementAt(0).y, 0, 1e-4);
    EXPECT_NEAR(line.elementAt(PulseChart::Points - 1).x, 78, 1e-4);
    EXPECT_NEAR(line.elementAt(PulseChart::Points - 1).y, 20, 1e-4);
    EXPECT_NEAR(chart.Area().boundingRect().width(), 78, 1e-4);
}
