#pragma once

#include "VorleQuib.Core/Timers/Scheduler.h"

namespace VorleQuib {

/// Schedules calls on the UI thread's event loop, each with a timer of its own that never fires early. A call
/// that fails is logged as "scheduled work failed: " and goes no further. Made and used on the UI thread.
class DispatcherScheduler : public IScheduler {
public:
    std::shared_ptr<ScheduledCall> Schedule(Seconds delay, std::function<void()> action) override;
};

} // namespace VorleQuib
