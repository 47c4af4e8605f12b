#pragma once

#include "VorleQuib.Core/Basics/Fields.h"
#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Timers/Scheduler.h"
#include "VorleQuib.Core/Timers/TimerWidgetSettings.h"

#include <QColor>
#include <QObject>

#include <array>
#include <utility>

#include <functional>
#include <memory>
#include <optional>

namespace VorleQuib {

class QuibTimersStore;

enum class PomodoroPhase { Focus = 0, Break = 1 };

/// The pomodoro's lengths and choices, under "pomodoroSettings".
struct PomodoroSettings {
    static inline const QString Key = QStringLiteral("pomodoroSettings");

    int FocusMinutes = 10;
    int BreakMinutes = 5;
    /// The pomodoro shows in the closed pill while it runs.
    bool ShowInVorle = true;
    /// Rain plays during breaks.
    bool RainDuringBreaks = true;

    /// Minutes within 1 to 90 for focus and 1 to 30 for breaks.
    PomodoroSettings Clamped() const;

    bool operator==(const PomodoroSettings&) const = default;

    static constexpr auto Fields = std::tuple{
        Field{"focusMinutes", &PomodoroSettings::FocusMinutes},
        Field{"breakMinutes", &PomodoroSettings::BreakMinutes},
        Field{"showInVorle", &PomodoroSettings::ShowInVorle},
        Field{"rainDuringBreaks", &PomodoroSettings::RainDuringBreaks},
    };
};

/// The colours, ranges and clock texts that every pomodoro view shares.
namespace PomodoroLayout {
/// From focus orange (0) to break blue (1), as fractions of red, green and blue.
std::array<double, 3> Tint(double mix);
/// The phase's minutes, lowest and highest.
std::pair<int, int> Range(PomodoroPhase phase);
/// "25:00", "1:00": whole minutes, then seconds in two digits; seconds round up.
QString Clock(double seconds);
/// "05:07" below an hour, "1:05:07" from an hour on; seconds round up.
QString RunningClock(double seconds);
} // namespace PomodoroLayout

/// The pomodoro: one countdown that alternates focus and break phases, with a stopwatch in the same object.
/// Only its settings outlive the run. UI thread only; Changed follows every change.
class PomodoroTimer : public QObject {
    Q_OBJECT
public:
    using SettingsReader = std::function<PomodoroSettings()>;
    using SettingsWriter = std::function<void(const PomodoroSettings&)>;
    using WidgetSettingsReader = std::function<TimerWidgetSettings()>;
    using Chime = std::function<void(TimerExpirySound)>;

    PomodoroTimer(Clock clock, IScheduler& scheduler, SettingsReader read, SettingsWriter write,
                  WidgetSettingsReader widgetSettings = {}, Chime chime = {});
    ~PomodoroTimer() override;

    PomodoroPhase Phase() const { return phase_; }
    bool IsStopwatch() const { return stopwatch_; }
    bool IsRunning() const { return deadline_.has_value() || stopwatchStart_.has_value(); }
    bool IsPaused() const { return pausedRemaining_.has_value() || (stopwatch_ && !stopwatchStart_); }
    bool HasDeadline() const { return deadline_.has_value(); }
    /// The length of the countdown as last started from the beginning, in seconds.
    double Duration() const { return duration_; }
    bool JustFinished() const { return justFinished_; }
    PomodoroPhase FinishedPhase() const { return finishedPhase_; }
    /// The current phase's length in the settings.
    int Minutes() const;
    void SetMinutes(int minutes);
    double TintBreakMix() const { return phase_ == PomodoroPhase::Break && !stopwatch_ ? 1.0 : 0.0; }
    bool ShowsInVorle() const;
    bool RainShouldPlay() const;
    double Remaining(std::optional<Instant> now = std::nullopt) const;
    double Elapsed(std::optional<Instant> now = std::nullopt) const;
    /// Whether the pomodoro rather than a countdown timer belongs in the closed pill.
    bool IsFrontmost(const QuibTimersStore& timers) const;

    void Start();
    void Pause();
    void Toggle();
    void StartStopwatch();
    void Reset();
    void SelectPhase(PomodoroPhase phase);
    /// Ends the countdown when its deadline has passed.
    void CheckDeadline();
    void Finish();
    /// Tells the views that the settings changed.
    void Refresh();

signals:
    void Changed();

private:
    void ResetCore();
    static void Cancel(std::shared_ptr<ScheduledCall>& call);

    VorleQuib::Clock clock_;
    IScheduler& scheduler_;
    SettingsReader read_;
    SettingsWriter write_;
    WidgetSettingsReader widgetSettings_;
    Chime chime_;
    PomodoroPhase phase_ = PomodoroPhase::Focus;
    bool stopwatch_ = false;
    std::optional<Instant> deadline_;
    std::optional<double> pausedRemaining_;
    double duration_ = 25 * 60;
    std::optional<Instant> stopwatchStart_;
    double stopwatchTotal_ = 0;
    bool justFinished_ = false;
    PomodoroPhase finishedPhase_ = PomodoroPhase::Focus;
    std::shared_ptr<ScheduledCall> deadlineCall_;
    std::shared_ptr<ScheduledCall> bannerCall_;
};

} // namespace VorleQuib
