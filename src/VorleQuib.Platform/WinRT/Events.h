#pragma once

#include "VorleQuib.Platform/WinRT/ComPtr.h"
#include "VorleQuib.Platform/WinRT/Delegate.h"
#include "VorleQuib.Platform/WinRT/Signature.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace VorleQuib::WinRT {

/// A handler of ours on an event of a runtime object. It is removed with its token when the subscription or its
/// owner is destroyed; what was raised before that and not yet delivered is dropped.
class [[nodiscard]] EventSubscription {
public:
    EventSubscription() = default;
    EventSubscription(EventSubscription&& other) noexcept = default;
    EventSubscription& operator=(EventSubscription&& other) noexcept;
    ~EventSubscription() { Reset(); }

    void Reset();
    /// False when adding the handler failed, and once it has been removed.
    bool IsActive() const { return !sink_.isNull(); }

private:
    friend class EventSink;
    explicit EventSubscription(QObject* sink) : sink_(sink) {}

    QPointer<QObject> sink_;
};

/// add_X of the event source, given our handler; and remove_X with the token that add_X gave.
using AddHandler = std::function<Hresult(Unknown* handler, EventToken* token)>;
using RemoveHandler = std::function<Hresult(EventToken token)>;

/// The UI thread's half of a subscription; a child of the owner.
class EventSink : public QObject {
public:
    using Raised = std::function<void(const ComPtr<Unknown>& sender, const ComPtr<Unknown>& args)>;

    EventSink(QObject& owner, Raised raised);
    ~EventSink() override;

    static EventSubscription Subscribe(QObject& owner, const Guid& handlerIid, const AddHandler& add,
                                       RemoveHandler remove, Raised raised);

    void Deliver(const ComPtr<Unknown>& sender, const ComPtr<Unknown>& args);

private:
    Raised raised_;
    RemoveHandler remove_;
    EventToken token_;
};

/// The iid of TypedEventHandler<Sender, Args>, from the signatures of the two.
inline Guid TypedEventHandlerIid(const QByteArray& sender, const QByteArray& args)
{
    return Signature::GenericIid(GenericIids::TypedEventHandler, {sender, args});
}

/// Adds `handler` to an event whose sender and arguments are objects. The handler runs on the UI thread, on a
/// later turn, even when the source raises the event there; not at all once `owner` is gone. An empty
/// subscription comes back when the source refuses the handler. Call it on the UI thread.
template <class Sender, class Args>
EventSubscription Subscribe(QObject& owner, const Guid& handlerIid, const AddHandler& add, RemoveHandler remove,
                            std::function<void(const ComPtr<Sender>& sender, const ComPtr<Args>& args)> handler)
{
    return EventSink::Subscribe(
        owner, handlerIid, add, std::move(remove),
        [handler = std::move(handler)](const ComPtr<Unknown>& sender, const ComPtr<Unknown>& args) {
            handler(ComPtr<Sender>::Share(static_cast<Sender*>(sender.Get())),
                    ComPtr<Args>::Share(static_cast<Args*>(args.Get())));
        });
}

} // namespace VorleQuib::WinRT
