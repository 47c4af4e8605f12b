#include "VorleQuib.App/Features/Media/Mixer/IconTask.h"

namespace VorleQuib {

IconTask::Ptr IconTask::Finished(QImage image)
{
    auto task = std::make_shared<IconTask>();
    task->Finish(std::move(image));
    return task;
}

void IconTask::Then(QObject& owner, std::function<void(const QImage&)> then)
{
    if (done_) {
        then(result_);
        return;
    }
    waiters_.push_back({&owner, std::move(then)});
}

void IconTask::Finish(QImage image)
{
    if (done_)
        return;
    done_ = true;
    result_ = std::move(image);
    // A waiter may ask again for the same key or drop the last reference to this task.
    const auto self = weak_from_this().lock();
    for (auto& waiter : std::exchange(waiters_, {}))
        if (waiter.Owner)
            waiter.Then(result_);
}

} // namespace VorleQuib
