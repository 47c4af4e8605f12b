/*
 * Drives the pomodoro timer, its clock texts, the minute ruler and the rain synthesiser without
 * real waiting. A hand-moved clock supplies the time, and a manual scheduler holds the planned
 * calls until a test runs them. The timer reads its settings and sounds through callbacks into the
 * fixture, so a test changes a field and the timer meets it at its next read. To end a phase, a
 * test moves the clock and then either runs the planned call with `Pass` or asks the timer itself
 * with `CheckDeadline`.
 */
#include "VorleQuib.Core/Timers/PomodoroRuler.h"
#include "VorleQuib.Core/Timers/PomodoroTimer.h"
#include "VorleQuib.Core/Timers/QuibTimersStore.h"
#include "VorleQuib.Core/Timers/RainSynth.h"
#include "support/ManualScheduler.h"
#include "support/Support.h"

using namespace VorleQuib;

namespace {

// Member order matters: `timer` comes after the clock, scheduler, settings, sounds and chimes
// because it is built from them or reaches them through its callbacks. It is also destroyed before
// them.
struct Fixture {
    Fixture()
    {
        QObject::connect(&timer, &PomodoroTimer::Changed, [this] { ++changes; });
    }

    /// Runs the live calls that are due after `seconds`, in the order they were made.
    void Pass(Seconds seconds)
    {
        clock.Advance(seconds);
        // Walks a copy, since an action may plan further calls and grow the list. Those new calls
        // wait for the next `Pass`.
        for (const auto& call : std::vector(scheduler.calls)) {
            // The delay is compared with this step alone, not with time passed earlier: a 300 s
            // call would not run in two passes of 150 s.
            if (!call->Cancelled && call->Delay <= seconds) {
                // Marked before it runs, so no later pass can run the same call twice.
                call->Cancelled = true;
                call->Action();
            }
        }
    }

    ManualClock clock;
    ManualScheduler scheduler;
    PomodoroSettings settings;
    TimerWidgetSettings sounds;
    std::vector<TimerExpirySound> chimes;
    PomodoroTimer timer{clock.Source(),
                        scheduler,
                        [this] { return settings.Clamped(); },
                        [this](const PomodoroSettings& written) { settings = written; },
                        [this] { return sounds; },
                        [this](TimerExpirySound sound) { chimes.push_back(sound); }};
    int changes = 0;
};

} // namespace

TEST(PomodoroTimer, RunsAFocusPhaseAndHandsOverToTheBreak)
{
    Fixture f;
    EXPECT_EQ(f.timer.Remaining(), 600);
    EXPECT_EQ(PomodoroLayout::Clock(f.timer.Remaining()), "10:00");
    f.timer.Start();
    f.timer.Start();
    EXPECT_EQ(f.changes, 1) << "a second start changes nothing";
    f.clock.Advance(599.6s);
    // Pausing keeps 600 - 599.6 = 0.4 s. The 2 s that follow pass while paused and cost nothing.
    f.timer.Pause();
    EXPECT_NEAR(f.timer.Remaining(), 0.4, 1e-6);
    f.clock.Advance(2s);
    f.timer.Start();
    EXPECT_EQ(f.timer.Duration(), 600);
    // The call of the first start is stale and does nothing.
    f.scheduler.calls.front()->Action();
    EXPECT_TRUE(f.timer.IsRunning());

    // 0.5 s is more than the 0.4 s left, so `CheckDeadline` ends the phase without any help from
    // the scheduler.
    f.clock.Advance(0.5s);
    f.timer.CheckDeadline();
    EXPECT_EQ(f.chimes, std::vector{TimerExpirySound::Sharp});
    EXPECT_EQ(f.timer.Phase(), PomodoroPhase::Break);
    EXPECT_FALSE(f.timer.IsRunning());
    EXPECT_TRUE(f.timer.JustFinished());
    EXPECT_TRUE(f.timer.ShowsInVorle());
    EXPECT_EQ(f.timer.Remaining(), 300);
    f.Pass(0s);
    EXPECT_EQ(f.chimes.size(), 1u) << "the late call finds the deadline gone";

    // Starting the break within the banner's time clears it at once.
    f.timer.Start();
    EXPECT_FALSE(f.timer.JustFinished());
    EXPECT_TRUE(f.timer.RainShouldPlay());
    f.timer.Pause();
    EXPECT_FALSE(f.timer.RainShouldPlay());
    f.timer.Start();
    // The pause and restart took no clock time, so the whole 300 s are left and this step just
    // reaches the end.
    f.Pass(300s);
    EXPECT_EQ(f.timer.Phase(), PomodoroPhase::Focus);
    f.Pass(3.5s);
    EXPECT_FALSE(f.timer.JustFinished());
    EXPECT_FALSE(f.timer.ShowsInVorle());

    // Both fields are read when the phase ends: no banner shows, and the chimes stay at the two
    // from the earlier focus and break.
    f.settings.ShowInVorle = false;
    f.sounds.PlaySound = false;
    f.timer.Start();
    f.Pass(600s);
    EXPECT_FALSE(f.timer.JustFinished());
    EXPECT_EQ(f.chimes.size(), 2u);
}

TEST(PomodoroTimer, KeepsMinutesInTheirRangesAndRunsAStopwatch)
{
    Fixture f;
    f.timer.SetMinutes(0);
    EXPECT_EQ(f.settings.FocusMinutes, 1);
    f.timer.SetMinutes(120);
    EXPECT_EQ(f.settings.FocusMinutes, 90);
    // Setting the length it already has must not raise `Changed`, so the count is taken after the
    // clamped write of 90.
    const int changes = f.changes;
    f.timer.SetMinutes(90);
    EXPECT_EQ(f.changes, changes);
    // `SetMinutes` writes to the selected phase, so the same 120 that became 90 for focus becomes
    // 30 for a break.
    f.timer.SelectPhase(PomodoroPhase::Break);
    f.timer.SetMinutes(120);
    EXPECT_EQ(f.settings.BreakMinutes, 30);

    f.timer.Start();
    // The stopwatch replaces the running break without a chime. The phase stays `Break`
    // underneath, yet neither the break tint nor the rain follows it.
    f.timer.StartStopwatch();
    EXPECT_TRUE(f.chimes.empty());
    EXPECT_EQ(f.timer.Phase(), PomodoroPhase::Break);
    EXPECT_EQ(f.timer.TintBreakMix(), 0);
    f.clock.Advance(30s);
    f.timer.Pause();
    f.clock.Advance(10s);
    f.timer.Start();
    f.clock.Advance(5s);
    // 30 s before the pause and 5 s after it; the 10 s between do not count.
    EXPECT_EQ(f.timer.Elapsed(), 35);
    EXPECT_FALSE(f.timer.RainShouldPlay());
    f.timer.Reset();
    EXPECT_FALSE(f.timer.IsRunning());
    EXPECT_FALSE(f.timer.IsPaused());
}

TEST(PomodoroTimer, YieldsThePillToATimerThatEndsSooner)
{
    Fixture f;
    QuibTimersStore timers(f.clock.Source(), f.scheduler);
    // Five minutes matches the to-do timer below, so both have 300 s left and tie.
    f.settings.FocusMinutes = 5;
    f.timer.Start();
    EXPECT_TRUE(f.timer.IsFrontmost(timers)) << "no timer";
    const Guid todo = NewGuid();
    timers.ToggleTodoTimer(todo, "A", 5);
    EXPECT_TRUE(f.timer.IsFrontmost(timers)) << "a tie goes to the pomodoro";
    // The pomodoro stands still for one of the two seconds while the to-do timer runs through
    // both.
    f.timer.Pause();
    f.clock.Advance(1s);
    f.timer.Start();
    f.clock.Advance(1s);
    // The timer has 298 s left; the pomodoro 299.
    EXPECT_FALSE(f.timer.IsFrontmost(timers));
    timers.ToggleTodoTimer(todo, "A", 5);
    EXPECT_TRUE(f.timer.IsFrontmost(timers)) << "a paused timer";
}

TEST(PomodoroLayout, WritesItsClocks)
{
    // Part seconds round up, so 59.2 reads as a full minute. Only the running clock pads its
    // minutes and splits off hours: 3907 s is 65:07 idle but 1:05:07 running. NaN reads as zero.
    const struct {
        double Seconds;
        const char* Idle;
        const char* Running;
    } cases[] = {{1500, "25:00", "25:00"},   {59.2, "1:00", "01:00"},        {307, "5:07", "05:07"},
                 {3907, "65:07", "1:05:07"}, {3599, "59:59", "59:59"},       {3599.2, "60:00", "1:00:00"},
                 {-0.0, "0:00", "00:00"},    {std::nan(""), "0:00", "00:00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(PomodoroLayout::Clock(c.Seconds), c.Idle) << c.Seconds;
        EXPECT_EQ(PomodoroLayout::RunningClock(c.Seconds), c.Running) << c.Seconds;
    }
}

TEST(PomodoroRuler, DrawsTheMinutesAroundThePointer)
{
    // A width of 200 puts the chosen minute at 100 with nine ticks on each side, 16 to 34.
    const auto ticks = PomodoroRuler::Ticks(25, 90, 200);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front().Minute, 16);
    EXPECT_EQ(ticks.back().Minute, 34);
    const auto centre = std::find_if(ticks.begin(), ticks.end(), [](const auto& t) { return t.IsCenter; });
    EXPECT_EQ(centre->Minute, 25);
    EXPECT_EQ(centre->X, 100);
    EXPECT_GT((centre - 1)->Opacity, (centre + 1)->Opacity) << "shorter lengths are brighter";
    EXPECT_EQ(std::count_if(ticks.begin(), ticks.end(), [](const auto& t) { return t.Label.has_value(); }), 3);
    EXPECT_TRUE(PomodoroRuler::Ticks(25, 90, 0).empty());
    EXPECT_EQ(PomodoroRuler::Ticks(1, 30, 200).front().Minute, 1);
    // Beyond the break's end only while gliding down from a longer focus.
    EXPECT_EQ(PomodoroRuler::Ticks(40, 30, 200).back().Minute, 49);
    EXPECT_EQ(PomodoroRuler::Ticks(30, 30, 200).back().Minute, 30);

    // Dragging left raises the length: 33 to the left adds three minutes. A long drag stops at the
    // limit, and a half rounds up.
    EXPECT_EQ(PomodoroRuler::Dragged(25, -33, 1, 90), 28);
    EXPECT_EQ(PomodoroRuler::Dragged(25, -2000, 1, 30), 30);
    EXPECT_EQ(PomodoroRuler::Nearest(10.5), 11);
}

TEST(RainSynth, FadesInAndOutOverItsTimeAndRainsTheSameEachTime)
{
    RainSynth rain(1000);
    // Samples come in left and right pairs, so 1400 frames at 1000 a second last 1.4 s. The extra
    // sample belongs to no pair and keeps its 7.
    std::vector<float> buffer(2 * 1400 + 1, 7.0f);
    rain.TargetLevel = 1;
    rain.Render(buffer);
    EXPECT_FLOAT_EQ(rain.Level(), 1) << "full after 1.4 s";
    EXPECT_EQ(buffer.back(), 7.0f) << "an odd last sample is left alone";
    float loudest = 0;
    // Stops before that odd sample, whose 7 would otherwise be the loudest.
    for (std::size_t i = 0; i + 1 < buffer.size(); ++i)
        loudest = std::max(loudest, std::abs(buffer[i]));
    EXPECT_GT(loudest, 0.01f);
    EXPECT_LT(loudest, 1.0f);

    rain.TargetLevel = 0;
    // 1400 samples are 700 frames, half of the fade, so the level falls from 1 to about 0.5 and
    // then to 0.
    std::vector<float> half(1400);
    rain.Render(half);
    EXPECT_NEAR(rain.Level(), 0.5f, 0.01f);
    rain.Render(half);
    EXPECT_EQ(rain.Level(), 0) << "never past its target";

    // A second synth starts from the same fixed noise state, so its output matches sample for
    // sample.
    RainSynth again(1000);
    again.TargetLevel = 1;
    std::vector<float> first(2 * 1400 + 1, 7.0f);
    again.Render(first);
    EXPECT_EQ(first, buffer);
    EXPECT_EQ(RainSynth::Channel(0).Noise.State, 0x12345678u);
}
