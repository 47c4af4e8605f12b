/*
 * Runs an action once after a delay, on a timer owned by the call object. Each call holds a shared
 * pointer to itself, a deliberate cycle that is broken when it runs or is cancelled.
 */
#include "VorleQuib.App/Features/Productivity/DispatcherScheduler.h"

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Timer.h"

#include <algorithm>

namespace VorleQuib {

namespace {

/// Keeps itself alive until it has run or is cancelled, so that a caller may drop the handle.
class DispatcherCall : public ScheduledCall {
public:
    void Cancel() override
    {
        done_ = true;
        timer_.Stop();
        // Comes last, as it may release the final reference to this object.
        self_.reset();
    }

    static std::shared_ptr<DispatcherCall> Start(Seconds delay, std::function<void()> action)
    {
        auto call = std::make_shared<DispatcherCall>();
        call->self_ = call;
        // Zero and negative delays become 1 ms. The closure holds a weak pointer, so self_ alone
        // forms the cycle.
        call->timer_.Start(std::max(delay, Seconds(0.001)),
                           [weak = std::weak_ptr<DispatcherCall>(call), action = std::move(action)] {
                               const std::shared_ptr<DispatcherCall> running = weak.lock();
                               if (!running || running->done_)
                                   return;
                               // Settled before the action runs; the local pointer keeps the call
                               // alive until the action returns.
                               running->done_ = true;
                               running->self_.reset();
                               Guarded("scheduled work failed: ", action);
                           });
        return call;
    }

private:
    Timer timer_;
    bool done_ = false;
    std::shared_ptr<DispatcherCall> self_;
};

} // namespace

std::shared_ptr<ScheduledCall> DispatcherScheduler::Schedule(Seconds delay, std::function<void()> action)
{
    return DispatcherCall::Start(delay, std::move(action));
}

} // namespace VorleQuib
