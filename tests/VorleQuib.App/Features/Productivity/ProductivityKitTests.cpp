/*
 * Checks small building blocks of the productivity features: a stepper for numeric settings,
 * colour helpers, a scheduler for later work and the formatter for timer texts. Most tests run a
 * table of inputs against exact results. The scheduler test needs the event loop, as work runs
 * there and never inside Schedule.
 */
#include "VorleQuib.App/Features/Productivity/DispatcherScheduler.h"
#include "VorleQuib.App/Features/Productivity/ProductivityUI.h"
#include "VorleQuib.App/Features/Productivity/SettingsStepper.h"
#include "VorleQuib.Core/Timers/TimerDurationFormatter.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(SettingsStepper, StepsToTheNextMultipleWithinItsRange)
{
    // Stepping goes to the next multiple of the step, not by a fixed amount: 7 goes up to 10 and
    // down to 5. Results stay in range, so 5 down gives 1, not 0. A step of 0 acts as 1, and 400
    // is first brought down to 365, then stepped to 364.
    const struct {
        int value, minimum, maximum, step, direction, expected;
    } cases[] = {
        {1, 1, 90, 5, 1, 5},  {5, 1, 90, 5, -1, 1},  {1, 1, 90, 5, -1, 1},     {7, 1, 90, 5, 1, 10},
        {7, 1, 90, 5, -1, 5}, {10, 1, 90, 5, 1, 15}, {10, 1, 90, 5, -1, 5},    {90, 1, 90, 5, 1, 90},
        {0, 0, 365, 1, 1, 1}, {3, 0, 365, 0, -1, 2}, {400, 0, 365, 1, 0, 364},
    };
    for (const auto& [value, minimum, maximum, step, direction, expected] : cases) {
        std::vector<int> told;
        SettingsStepper stepper(
            value, minimum, maximum, step, [](int n) { return QString::number(n); },
            [&](int n) { told.push_back(n); });
        stepper.Step(direction);
        EXPECT_EQ(stepper.Value(), expected) << value << " step " << step << " direction " << direction;
        // The callback fires only if the step changes the value, counted from the start value
        // after it was brought into range.
        EXPECT_EQ(told.size(), expected == std::clamp(value, minimum, maximum) ? 0u : 1u) << value;
    }
    // A minimum of 5 above a maximum of 1 is refused.
    EXPECT_THROW(SettingsStepper(
                     0, 5, 1, 1, [](int) { return QString(); }, [](int) {}),
                 std::invalid_argument);
}

TEST(ProductivityUI, MixesColoursAndMeasuresTheWidgetsRoom)
{
    // 0.5 * 255 is 127.5 and rounds up to 128.
    EXPECT_EQ(ProductivityUI::Rgb(0.5, 0.5, 0.5, 1), QColor(128, 128, 128, 255));
    EXPECT_EQ(ProductivityUI::WhiteColor(1.7), QColor(255, 255, 255, 255));
    EXPECT_EQ(ProductivityUI::WhiteColor(-1).alpha(), 0);
    // Halfway between 0 and 1 stays 0, so Lerp does not round up here as Rgb does.
    EXPECT_EQ(ProductivityUI::Lerp(QColor(0, 0, 0, 0), QColor(1, 1, 1, 1), 0.5), QColor(0, 0, 0, 0));
    EXPECT_EQ(ProductivityUI::Lerp(QColor(0, 0, 0), QColor(10, 20, 30), 2), QColor(10, 20, 30));
}

TEST(DispatcherScheduler, RunsLaterOnceUnlessCancelledAndSurvivesAFailure)
{
    DispatcherScheduler scheduler;
    const LogCapture log;
    int ran = 0;
    // Declared outside and captured by reference, so the callback can cancel its own call while it
    // runs.
    std::shared_ptr<ScheduledCall> self;
    scheduler.Schedule(0s, [&] { ++ran; });
    EXPECT_EQ(ran, 0) << "never inside Schedule";
    scheduler.Schedule(0s, [&] { ++ran; })->Cancel();
    self = scheduler.Schedule(1ms, [&] {
        ++ran;
        self->Cancel();
    });
    // The failure is logged, and the 5 ms call after it must still run.
    scheduler.Schedule(1ms, [] { throw std::runtime_error("boom"); });
    scheduler.Schedule(5ms, [&] { ++ran; });
    // Three runs: the first call, the self-cancelling one and the last.
    EXPECT_TRUE(WaitUntil([&] { return ran == 3; }));
    RunPendingEvents();
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(log.Count("scheduled work failed: runtime_error: boom"), 1);
}

TEST(TimerDurationFormatter, WritesClockAndCompactTexts)
{
    // Compact rounds up to whole minutes: 61 s gives 2m, and 3601 s is 61 minutes, so 1h 1m.
    // Focused stops at 24:00:00, while Compact goes on to 25h 0m for 90000 s.
    const struct {
        int seconds;
        const char* focused;
        const char* compact;
    } cases[] = {{-5, "0:00", "0m"},           {1, "0:01", "1m"},          {59, "0:59", "1m"},
                 {61, "1:01", "2m"},           {3600, "1:00:00", "1h 0m"}, {3601, "1:00:01", "1h 1m"},
                 {90000, "24:00:00", "25h 0m"}};
    for (const auto& [seconds, focused, compact] : cases) {
        EXPECT_EQ(TimerDurationFormatter::Focused(seconds), focused) << seconds;
        EXPECT_EQ(TimerDurationFormatter::Compact(seconds, true),
                  TimerDurationFormatter::Focused(std::max(seconds, 0)));
        EXPECT_EQ(TimerDurationFormatter::Compact(seconds, false), compact) << seconds;
    }
}
