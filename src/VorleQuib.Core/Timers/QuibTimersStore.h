#pragma once

#include "VorleQuib.Core/Basics/Guid.h"
#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Timers/Scheduler.h"
#include "VorleQuib.Core/Timers/TimerAlarm.h"
#include "VorleQuib.Core/Todos/TodoTimers.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace VorleQuib {

/// One countdown timer.
struct TimerEntry {
    Guid Id;
    /// Trimmed; never null.
    QString Label;
    int TotalSeconds = 0;
    /// Paused: what is left. Running: what was left when it last started. Expired: 0.
    int RemainingSeconds = 0;
    TimerState State = TimerState::Paused;
    std::optional<Instant> StartedAt;
    /// Only while running: when it runs out.
    std::optional<Instant> ExpiresAt;
    std::optional<Guid> TodoTaskID;

    double RemainingInterval(Instant now) const;
    /// What is still to run, from 1 (untouched) to 0 (done); 0 for a timer without length.
    double Progress(Instant now) const;
    bool IsActive() const { return State == TimerState::Running || State == TimerState::Paused; }
};

/// Where "timers.json" is kept.
class IQuibTimersPersistence {
public:
    virtual ~IQuibTimersPersistence() = default;
    /// The stored text, or nothing.
    virtual std::optional<QString> Read() = 0;
    /// Failures are the persistence's own to report; the store goes on in memory.
    virtual void Write(const QString& text) = 0;
    /// Told when what Read gave could not be used, so that it is not lost to the next Write.
    virtual void Unreadable() {}
};

class InMemoryQuibTimersPersistence : public IQuibTimersPersistence {
public:
    std::optional<QString> Read() override { return text_; }
    void Write(const QString& text) override { text_ = text; }

private:
    std::optional<QString> text_;
};

/// The file itself, replaced atomically. A failed write is logged ("timers: cannot save ") and leaves the
/// old file; a file that could not be used is kept as its name plus ".damaged-" and the time before the first
/// write replaces it.
class FileQuibTimersPersistence : public IQuibTimersPersistence {
public:
    explicit FileQuibTimersPersistence(QString path, Clock clock = VorleQuib::Now);
    std::optional<QString> Read() override;
    void Write(const QString& text) override;
    void Unreadable() override { unread_ = true; }

private:
    QString path_;
    Clock clock_;
    bool unread_ = false;
};

/// The countdown timers: each belongs to a to-do, counts down while running, can be paused, repeated,
/// renamed and cancelled, and rings the alarm when it runs out until the user deals with it. Kept in
/// "timers.json" after every change. One timer can be held in focus mode. UI thread only; Changed is raised
/// inside the command that caused it, after the save.
class QuibTimersStore : public TodoTimers {
    Q_OBJECT
public:
    using Flag = std::function<bool()>;
    using SoundChoice = std::function<TimerExpirySound()>;

    /// Loads what was stored and rings at once for a timer that ran out meanwhile. Without persistence the
    /// timers live in memory, without an alarm they are silent.
    QuibTimersStore(Clock clock, IScheduler& scheduler,
                    std::unique_ptr<IQuibTimersPersistence> persistence = {}, ITimerAlarm* alarm = nullptr,
                    Flag playSound = {}, SoundChoice expirySound = {});
    ~QuibTimersStore() override;

    /// In creation order.
    const std::vector<TimerEntry>& Timers() const { return timers_; }
    const TimerEntry* Find(const Guid& id) const;
    const std::vector<Guid>& ExpiredTimerIds() const { return expired_; }

    bool HasActiveTimer() const;
    bool IsFocusModeActive() const { return focused_.has_value(); }
    const std::optional<Guid>& FocusedTimerId() const { return focused_; }
    /// The oldest expired timer still waiting.
    const TimerEntry* CurrentExpiredTimer() const;
    /// The expired one, else the running one due first, else the first paused one.
    const TimerEntry* PrimaryTimer() const;
    /// The to-do's latest timer.
    const TimerEntry* TimerOfTodo(const Guid& todo) const;
    /// Rounded up to whole seconds.
    int RemainingSeconds(const TimerEntry& timer, std::optional<Instant> now = std::nullopt) const;
    double Progress(const TimerEntry& timer, std::optional<Instant> now = std::nullopt) const;
    Instant CurrentTime() const { return clock_(); }

    void Start(const Guid& id);
    void Pause(const Guid& id);
    void Rename(const Guid& id, const QString& label);
    void Cancel(const Guid& id);
    /// Runs an expired timer again from its full length.
    void Repeat(const Guid& id);
    /// Only for a running or paused timer.
    bool EnterFocus(const Guid& id);
    void ExitFocus();
    void PreviewSound(TimerExpirySound sound);
    /// Expires every running timer whose time is up.
    void ProcessDueTimers();
    /// Rings while an expired timer waits and sounds are on; silent otherwise.
    void RefreshAlarm();
    ITimerAlarm& Alarm() { return *alarm_; }

    // TodoTimers
    std::optional<TodoTimerStatus> TodoTimer(const Guid& todo) const override;
    /// Minutes outside 1 to 180 are ignored.
    void ToggleTodoTimer(const Guid& todo, const QString& title, int minutes) override;
    void CancelTodoTimers(const Guid& todo) override;
    void RenameTodoTimer(const Guid& todo, const QString& title) override;
    void UpdateTodoTimerDuration(const Guid& todo, int minutes) override;

    /// The file's text for these timers.
    QString Serialize() const;

private:
    TimerEntry* Mutable(const Guid& id);
    void StartCore(TimerEntry& timer);
    void PauseCore(TimerEntry& timer);
    void Forget(const Guid& id);
    void Load();
    void Save();
    void ScheduleNextDeadline();
    void Finish(bool deadline, bool alarm);

    Clock clock_;
    IScheduler& scheduler_;
    std::unique_ptr<IQuibTimersPersistence> persistence_;
    SilentTimerAlarm silent_;
    ITimerAlarm* alarm_;
    Flag playSound_;
    SoundChoice expirySound_;
    std::vector<TimerEntry> timers_;
    std::vector<Guid> expired_;
    std::optional<Guid> focused_;
    std::shared_ptr<ScheduledCall> deadline_;
};

/// "2026-03-02T12:00:00.5+00:00": the fraction only when there is one, without trailing zeros.
QString FormatTimerInstant(Instant instant);

} // namespace VorleQuib
