/*
 * Runs a countdown and a stopwatch as one state machine whose mode follows from which optionals
 * are set: deadline_ while counting down, pausedRemaining_ while held, stopwatchStart_ while the
 * stopwatch runs. Times are worked out from the clock when asked for, so no periodic tick is
 * needed; a scheduled call ends the countdown through Finish, which flips the phase and waits for
 * the next Start. Settings are read afresh through the callbacks, and views follow the Changed
 * signal.
 */
#include "VorleQuib.Core/Timers/PomodoroTimer.h"

#include "VorleQuib.Core/Timers/QuibTimersStore.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace VorleQuib {
namespace {

double SecondsBetween(Instant from, Instant to)
{
    return double((to - from).count()) / double(Ticks::period::den);
}

int WholeSeconds(double seconds)
{
    // Rounds up so that 0.2 seconds still shows as 1, and stops at INT_MAX because a larger double
    // cannot be cast to int.
    if (std::isnan(seconds) || seconds <= 0)
        return 0;
    const double up = std::ceil(seconds);
    return up >= 2147483648.0 ? INT_MAX : int(up);
}

QString Two(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

} // namespace

PomodoroSettings PomodoroSettings::Clamped() const
{
    PomodoroSettings clamped = *this;
    clamped.FocusMinutes = std::clamp(FocusMinutes, 1, 90);
    clamped.BreakMinutes = std::clamp(BreakMinutes, 1, 30);
    return clamped;
}

std::array<double, 3> PomodoroLayout::Tint(double mix)
{
    // Blends each channel linearly: a mix of 0 gives 1, 0.62, 0.04 and a mix of 1 gives 0.04,
    // 0.52, 1.
    return {0.04 * mix + (1 - mix), 0.62 * (1 - mix) + 0.52 * mix, 0.04 * (1 - mix) + mix};
}

std::pair<int, int> PomodoroLayout::Range(PomodoroPhase phase)
{
    return phase == PomodoroPhase::Focus ? std::pair{1, 90} : std::pair{1, 30};
}

QString PomodoroLayout::Clock(double seconds)
{
    const int whole = WholeSeconds(seconds);
    return QString::number(whole / 60) + u':' + Two(whole % 60);
}

QString PomodoroLayout::RunningClock(double seconds)
{
    const int whole = WholeSeconds(seconds);
    if (whole < 3600)
        return Two(whole / 60) + u':' + Two(whole % 60);
    return QString::number(whole / 3600) + u':' + Two(whole % 3600 / 60) + u':' + Two(whole % 60);
}

PomodoroTimer::PomodoroTimer(VorleQuib::Clock clock, IScheduler& scheduler, SettingsReader read,
                             SettingsWriter write, WidgetSettingsReader widgetSettings, Chime chime)
    : clock_(std::move(clock)), scheduler_(scheduler), read_(std::move(read)), write_(std::move(write)),
      widgetSettings_(widgetSettings ? std::move(widgetSettings) : [] { return TimerWidgetSettings{}; }),
      chime_(std::move(chime))
{
}

PomodoroTimer::~PomodoroTimer()
{
    // Both scheduled calls capture this, so they must not outlive the object.
    Cancel(deadlineCall_);
    Cancel(bannerCall_);
}

void PomodoroTimer::Cancel(std::shared_ptr<ScheduledCall>& call)
{
    if (call)
        call->Cancel();
    call.reset();
}

int PomodoroTimer::Minutes() const
{
    const PomodoroSettings settings = read_();
    return phase_ == PomodoroPhase::Break ? settings.BreakMinutes : settings.FocusMinutes;
}

// Writes the current phase's field only. A countdown already started or paused keeps its length,
// and an unchanged value causes neither a write nor a signal.
void PomodoroTimer::SetMinutes(int minutes)
{
    const auto [low, high] = PomodoroLayout::Range(phase_);
    const int value = std::clamp(minutes, low, high);
    PomodoroSettings settings = read_();
    int& field = phase_ == PomodoroPhase::Focus ? settings.FocusMinutes : settings.BreakMinutes;
    if (field == value)
        return;
    field = value;
    write_(settings);
    emit Changed();
}

bool PomodoroTimer::ShowsInVorle() const
{
    return read_().ShowInVorle && (IsRunning() || justFinished_);
}

bool PomodoroTimer::RainShouldPlay() const
{
    return phase_ == PomodoroPhase::Break && !stopwatch_ && deadline_ && widgetSettings_().PlaySound &&
           read_().RainDuringBreaks;
}

double PomodoroTimer::Remaining(std::optional<Instant> now) const
{
    if (deadline_)
        return std::max(0.0, SecondsBetween(now.value_or(clock_()), *deadline_));
    if (pausedRemaining_)
        return *pausedRemaining_;
    return Minutes() * 60.0;
}

double PomodoroTimer::Elapsed(std::optional<Instant> now) const
{
    if (stopwatchStart_)
        return stopwatchTotal_ + std::max(0.0, SecondsBetween(*stopwatchStart_, now.value_or(clock_())));
    return stopwatchTotal_;
}

// An expired timer takes precedence over the pomodoro, and a finished-phase banner over running
// timers. Otherwise a visible pomodoro yields only to a running timer: in stopwatch mode whatever
// time that timer has left, and as a countdown when the timer ends sooner. A tie goes to the
// pomodoro.
bool PomodoroTimer::IsFrontmost(const QuibTimersStore& timers) const
{
    if (!ShowsInVorle() || timers.CurrentExpiredTimer())
        return false;
    if (!timers.HasActiveTimer() || justFinished_)
        return true;
    const TimerEntry* primary = timers.PrimaryTimer();
    if (!primary || primary->State != TimerState::Running)
        return true;
    if (stopwatch_)
        return false;
    return timers.RemainingSeconds(*primary) >= Remaining();
}

void PomodoroTimer::Start()
{
    if (stopwatch_) {
        if (!stopwatchStart_)
            stopwatchStart_ = clock_();
        emit Changed();
        return;
    }
    if (deadline_)
        return;
    // Only a start from the beginning sets duration_; a resume keeps the full length there while
    // counting down what was left.
    if (!pausedRemaining_)
        duration_ = Minutes() * 60.0;
    const double seconds = pausedRemaining_.value_or(duration_);
    pausedRemaining_.reset();
    const Instant deadline = clock_() + ToTicks(Seconds(seconds));
    deadline_ = deadline;
    Cancel(bannerCall_);
    justFinished_ = false;
    finishedPhase_ = PomodoroPhase::Focus;
    Cancel(deadlineCall_);
    deadlineCall_ = scheduler_.Schedule(Seconds(seconds), [this, deadline] {
        // Acts only if the countdown is still the one this call was made for; a pause clears
        // deadline_, and a resume sets a new one.
        if (deadline_ && *deadline_ == deadline)
            Finish();
    });
    emit Changed();
}

void PomodoroTimer::Pause()
{
    if (stopwatch_ && stopwatchStart_) {
        // The total is taken while stopwatchStart_ is still set, since Elapsed adds the current
        // stretch only then.
        stopwatchTotal_ = Elapsed();
        stopwatchStart_.reset();
        emit Changed();
    } else if (deadline_) {
        pausedRemaining_ = std::max(0.0, SecondsBetween(clock_(), *deadline_));
        deadline_.reset();
        Cancel(deadlineCall_);
        emit Changed();
    }
}

void PomodoroTimer::Toggle()
{
    if (IsRunning())
        Pause();
    else
        Start();
}

// Clears both modes but keeps phase_ and duration_. It sends no signal, so callers can set more
// state first and emit Changed once.
void PomodoroTimer::ResetCore()
{
    Cancel(deadlineCall_);
    Cancel(bannerCall_);
    deadline_.reset();
    pausedRemaining_.reset();
    justFinished_ = false;
    finishedPhase_ = PomodoroPhase::Focus;
    stopwatch_ = false;
    stopwatchStart_.reset();
    stopwatchTotal_ = 0;
}

void PomodoroTimer::StartStopwatch()
{
    ResetCore();
    stopwatch_ = true;
    stopwatchStart_ = clock_();
    emit Changed();
}

void PomodoroTimer::Reset()
{
    ResetCore();
    emit Changed();
}

void PomodoroTimer::SelectPhase(PomodoroPhase phase)
{
    if (phase == phase_)
        return;
    ResetCore();
    phase_ = phase;
    emit Changed();
}

void PomodoroTimer::CheckDeadline()
{
    if (deadline_ && *deadline_ <= clock_())
        Finish();
}

void PomodoroTimer::Finish()
{
    if (const TimerWidgetSettings sound = widgetSettings_(); sound.PlaySound && chime_)
        chime_(sound.ExpirySound);
    const PomodoroPhase ended = phase_;
    Cancel(deadlineCall_);
    deadline_.reset();
    pausedRemaining_.reset();
    phase_ = ended == PomodoroPhase::Focus ? PomodoroPhase::Break : PomodoroPhase::Focus;
    Cancel(bannerCall_);
    if (read_().ShowInVorle) {
        justFinished_ = true;
        finishedPhase_ = ended;
        // The banner stays for 3.5 seconds unless Start or a reset cancels this call earlier.
        bannerCall_ = scheduler_.Schedule(Seconds(3.5), [this] {
            bannerCall_.reset();
            if (IsRunning())
                return;
            justFinished_ = false;
            finishedPhase_ = PomodoroPhase::Focus;
            emit Changed();
        });
    }
    emit Changed();
}

void PomodoroTimer::Refresh()
{
    emit Changed();
}

} // namespace VorleQuib
