#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace VorleQuib {

/// The pending or finished load of one icon, shared by everyone who asked with the same key. Its result is an
/// image, or a null image for none; a load never fails. UI thread only.
class IconTask : public std::enable_shared_from_this<IconTask> {
public:
    using Ptr = std::shared_ptr<IconTask>;

    static Ptr Finished(QImage image);

    bool IsDone() const { return done_; }
    /// Null while pending and for none.
    const QImage& Result() const { return result_; }

    /// Calls `then` with the result on the UI thread (at once when it is there already), unless `owner` is gone
    /// by then.
    void Then(QObject& owner, std::function<void(const QImage&)> then);
    void Finish(QImage image);

private:
    struct Waiter {
        QPointer<QObject> Owner;
        std::function<void(const QImage&)> Then;
    };

    bool done_ = false;
    QImage result_;
    std::vector<Waiter> waiters_;
};

} // namespace VorleQuib
