/*
 * Keeps each scheduled call in a list in place of running it, so that a test can check its delay
 * and run its Action by hand.
 */
#pragma once

#include "VorleQuib.Core/Timers/Scheduler.h"

#include <memory>
#include <vector>

namespace VorleQuib {

/// Calls come due only when the test says so.
class ManualScheduler : public IScheduler {
public:
    struct Call : ScheduledCall {
        Seconds Delay{};
        std::function<void()> Action;
        bool Cancelled = false;
        void Cancel() override { Cancelled = true; }
    };

    std::shared_ptr<ScheduledCall> Schedule(Seconds delay, std::function<void()> action) override
    {
        auto call = std::make_shared<Call>();
        call->Delay = delay;
        call->Action = std::move(action);
        calls.push_back(call);
        return call;
    }
    /// The live call, if any.
    std::shared_ptr<Call> Pending() const
    {
        // Searches from the newest. Running an Action does not mark its call, so it still counts
        // as live until cancelled.
        for (auto call = calls.rbegin(); call != calls.rend(); ++call) {
            if (!(*call)->Cancelled)
                return *call;
        }
        return nullptr;
    }

    // In the order of scheduling; cancelled calls stay in it.
    std::vector<std::shared_ptr<Call>> calls;
};

} // namespace VorleQuib
