#pragma once

#include "VorleQuib.Core/Basics/Time.h"

#include <functional>
#include <memory>

namespace VorleQuib {

/// A call that a scheduler will make once. Cancelling it, also from inside its own action or after it ran,
/// is harmless.
class ScheduledCall {
public:
    virtual ~ScheduledCall() = default;
    virtual void Cancel() = 0;
};

/// Runs work once after a delay, on the thread the scheduler belongs to, never inside the Schedule call.
class IScheduler {
public:
    virtual ~IScheduler() = default;
    /// A delay of zero or less waits 1 ms. The call stays scheduled whether or not the handle is kept.
    virtual std::shared_ptr<ScheduledCall> Schedule(Seconds delay, std::function<void()> action) = 0;
};

} // namespace VorleQuib
