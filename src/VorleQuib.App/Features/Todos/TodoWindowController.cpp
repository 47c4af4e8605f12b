/*
 * Keeps at most one to-dos window and one pending timer in a static State that the class's static
 * methods share. A delayed request starts the timer, which ends in Show; Show stops the timer
 * first, then reuses or creates the window and navigates it.
 */
#include "VorleQuib.App/Features/Todos/TodoWindowController.h"

#include "VorleQuib.App/Features/Todos/TodoWindow.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Timer.h"

#include <QApplication>
#include <QPointer>

#include <algorithm>

namespace VorleQuib {

namespace {

struct State {
    QPointer<TodoWindow> Window;
    Timer Pending;
};

State& Shared()
{
    static State state;
    return state;
}

} // namespace

int TodoWindowController::DelayMilliseconds(int doubleClickTime)
{
    // Zero or a negative time counts as 500; then 50 is raised to 100 and 1200 lowered to 900.
    return std::clamp(doubleClickTime > 0 ? doubleClickTime : 500, 100, 900);
}

void TodoWindowController::ShowAfterDoubleClickTime(const Guid& task)
{
    CancelPending();
    const int delay = DelayMilliseconds(QApplication::doubleClickInterval());
    // The id is captured by value, as the caller's reference may be gone when the timer fires.
    Shared().Pending.Start(Milliseconds(delay), [task] { Show(task, false); });
}

void TodoWindowController::CancelPending()
{
    Shared().Pending.Stop();
}

bool TodoWindowController::IsPending()
{
    return Shared().Pending.IsRunning();
}

TodoWindow* TodoWindowController::Window()
{
    return Shared().Window.data();
}

void TodoWindowController::Show(std::optional<Guid> task, bool openAddForm)
{
    CancelPending();
    State& state = Shared();
    try {
        if (!state.Window) {
            auto* window = new TodoWindow();
            window->setAttribute(Qt::WA_DeleteOnClose);
            // QPointer turns null once the closed window is deleted, so the next Show builds a new
            // one.
            state.Window = window;
        }
        state.Window->Navigate(task, openAddForm);
        state.Window->BringToFront();
    } catch (const std::exception& error) {
        Log::Info("to-dos window failed to open: " + Describe(error));
        if (state.Window)
            state.Window->deleteLater();
        state.Window = nullptr;
    }
}

} // namespace VorleQuib
