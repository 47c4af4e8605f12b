#include "VorleQuib.Platform/WinRT/Events.h"

#include "VorleQuib.Core/Basics/Background.h"

namespace VorleQuib::WinRT {
namespace {

/// Our handler on the source. Raised on any thread, it takes references to the sender and the arguments and
/// hands them to the sink on the UI thread; the dispatcher drops them once the sink is gone.
class EventDelegate final : public Delegate<EventCallback> {
public:
    EventDelegate(const Guid& iid, EventSink& sink) : Delegate(iid), ui_(sink), sink_(&sink) {}

    Hresult Invoke(Unknown* sender, Unknown* args) override
    {
        ui_.Post([sink = sink_, sender = ComPtr<Unknown>::Share(sender), args = ComPtr<Unknown>::Share(args)] {
            sink->Deliver(sender, args);
        });
        return Results::Ok;
    }

private:
    UiDispatcher ui_;
    EventSink* sink_;
};

} // namespace

EventSubscription& EventSubscription::operator=(EventSubscription&& other) noexcept
{
    if (this != &other) {
        Reset();
        sink_ = std::move(other.sink_);
        other.sink_.clear();
    }
    return *this;
}

void EventSubscription::Reset()
{
    delete sink_.data();
    sink_.clear();
}

EventSink::EventSink(QObject& owner, Raised raised) : QObject(&owner), raised_(std::move(raised)) {}

EventSink::~EventSink()
{
    if (remove_)
        remove_(token_);
}

void EventSink::Deliver(const ComPtr<Unknown>& sender, const ComPtr<Unknown>& args)
{
    // A copy, since the handler may end the subscription and with it this sink.
    const Raised raised = raised_;
    raised(sender, args);
}

EventSubscription EventSink::Subscribe(QObject& owner, const Guid& handlerIid, const AddHandler& add,
                                       RemoveHandler remove, Raised raised)
{
    auto* sink = new EventSink(owner, std::move(raised));
    auto* handler = new EventDelegate(handlerIid, *sink);
    const Hresult added = add(handler, &sink->token_);
    handler->Release();
    if (!Succeeded(added)) {
        delete sink;
        return {};
    }
    sink->remove_ = std::move(remove);
    return EventSubscription(sink);
}

} // namespace VorleQuib::WinRT
