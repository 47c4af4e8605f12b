/*
 * Counts hotkey presses on their way to the UI thread and logs when they go unanswered for too
 * long. Each arrival is meant to be balanced by Handled or Dropped.
 */
#include "VorleQuib.Core/Shortcuts/HotkeyPresses.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Shortcuts/HotkeyRegistrations.h"

namespace VorleQuib {

void HotkeyPresses::Arrived(int id, Milliseconds now)
{
    const std::int64_t waited = now.count() - pendingSince_;
    if (pending_ > 0 && waited > StuckAfter.count())
        Log::Info(
            "hotkeys: press {0} arrived, but the app has not answered the previous press for {1} s (the app's "
            "main thread is busy or stuck)",
            HotkeyRegistrations::NameOfId(id), QString::number(double(waited) / 1000, 'f', 1));
    // fetch_add returns the count before adding, so only a press that finds none waiting starts
    // the clock: after presses at 1000 and 1400 ms, waiting is still measured from 1000.
    if (pending_.fetch_add(1) == 0)
        pendingSince_ = now.count();
}

void HotkeyPresses::Dropped(int id)
{
    --pending_;
    Log::Info("hotkeys: press {0} could not reach the UI thread", HotkeyRegistrations::NameOfId(id));
}

void HotkeyPresses::Handled()
{
    --pending_;
}

void HotkeyPresses::Forget()
{
    pending_ = 0;
}

} // namespace VorleQuib
