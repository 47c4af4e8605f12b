#pragma once

#include "VorleQuib.Core/Basics/Guid.h"

#include <QObject>

#include <optional>

namespace VorleQuib {

/// The states of a countdown timer.
enum class TimerState { Running = 0, Paused = 1, Expired = 2 };

/// What the to-do views show of a to-do's timer.
struct TodoTimerStatus {
    TimerState State = TimerState::Paused;
    /// Rounded up to whole seconds.
    int RemainingSeconds = 0;
};

/// The countdown timers as the to-dos drive them: every to-do may own one, started from its row and kept in
/// step with its title, length and completion. The timers' own store implements it; the to-do store works
/// without one (every timer step is then left out). Changed is raised on the UI thread.
class TodoTimers : public QObject {
    Q_OBJECT
public:
    /// The to-do's latest timer, at this moment.
    virtual std::optional<TodoTimerStatus> TodoTimer(const Guid& todo) const = 0;
    /// Starts, pauses, resumes or restarts the to-do's timer; only one to-do timer runs at a time.
    virtual void ToggleTodoTimer(const Guid& todo, const QString& title, int minutes) = 0;
    virtual void CancelTodoTimers(const Guid& todo) = 0;
    virtual void RenameTodoTimer(const Guid& todo, const QString& title) = 0;
    /// A new length for a to-do timer that is paused and untouched.
    virtual void UpdateTodoTimerDuration(const Guid& todo, int minutes) = 0;

signals:
    void Changed();
};

} // namespace VorleQuib
