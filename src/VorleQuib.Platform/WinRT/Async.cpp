/*
 * Brings the end of an asynchronous system call to its owner as one success or failure callback.
 * Start hangs a CompletionDelegate on the call; once invoked, it reads the outcome on the
 * completing thread and posts a step that runs the sink's Deliver or Fail. The sink is a child of
 * the owner and deletes itself before the handler runs, so a PendingCall, which merely watches it,
 * turns empty by itself.
 */
#include "VorleQuib.Platform/WinRT/Async.h"

#include "VorleQuib.Core/Basics/Background.h"

namespace VorleQuib::WinRT {
namespace {

/// The completion handler of one call. It keeps no pointer that it follows off the UI thread: the sink is only
/// reached through the dispatcher, which drops the step once the sink is gone.
class CompletionDelegate final : public Delegate<CompletionCallback> {
public:
    CompletionDelegate(const Guid& iid, CallSink& sink, Detail::Fetch fetch)
        : Delegate(iid), ui_(sink), sink_(&sink), fetch_(fetch)
    {
    }

    Hresult Invoke(Unknown* call, AsyncStatus status) override
    {
        // The outcome is read before posting, so the step carries a value or a code and not the
        // call pointer, on which no reference is taken here.
        Post(Step(call, status));
        return Results::Ok;
    }

private:
    Detail::SinkStep Step(Unknown* call, AsyncStatus status) const
    {
        switch (status) {
        case AsyncStatus::Completed: return fetch_(call);
        case AsyncStatus::Canceled: return [](CallSink& sink) { sink.Fail(Results::Cancelled); };
        case AsyncStatus::Started: return [](CallSink& sink) { sink.Fail(Results::IllegalMethodCall); };
        case AsyncStatus::Error: break;
        }
        // Stays the answer when the call is null or has no AsyncInfo.
        Hresult code = Results::Fail;
        ComPtr<AsyncInfo> info;
        if (call && Succeeded(call->QueryInterface(AsyncInfo::Iid, info.PutVoid())))
            info->get_ErrorCode(&code);
        return [code](CallSink& sink) { sink.Fail(code); };
    }

    void Post(Detail::SinkStep step) const
    {
        ui_.Post([sink = sink_, step = std::move(step)] { step(*sink); });
    }

    UiDispatcher ui_;
    CallSink* sink_;
    Detail::Fetch fetch_;
};

Detail::SinkStep FetchAction(Unknown* call)
{
    const Hresult result = static_cast<AsyncAction*>(call)->GetResults();
    return [result](CallSink& sink) {
        // The cast holds because Await for an action makes its sink a ResultSink<bool>.
        if (Succeeded(result))
            static_cast<ResultSink<bool>&>(sink).Deliver(true);
        else
            sink.Fail(result);
    };
}

} // namespace

PendingCall& PendingCall::operator=(PendingCall&& other) noexcept
{
    if (this != &other) {
        // Without this, the call held so far would run on with no handle left to cancel it.
        Cancel();
        sink_ = std::move(other.sink_);
        other.sink_.clear();
    }
    return *this;
}

void PendingCall::Cancel()
{
    if (auto* sink = static_cast<CallSink*>(sink_.data()))
        sink->Cancel();
    sink_.clear();
}

CallSink::CallSink(QObject& owner, ComPtr<Unknown> call, FailedHandler failed)
    : QObject(&owner), call_(std::move(call)), failed_(std::move(failed))
{
}

CallSink::~CallSink()
{
    // Still waiting: the owner went first, so the call is no longer wanted.
    if (auto info = call_.As<AsyncInfo>())
        info->Cancel();
}

// Resetting the call first leaves the destructor nothing to cancel. After the delete no member may
// be touched, so Fail and Deliver move their handler into a local beforehand.
void CallSink::Finish(const std::function<void()>& deliver)
{
    call_.Reset();
    delete this;
    deliver();
}

void CallSink::Fail(Hresult code)
{
    const auto failed = std::move(failed_);
    Finish([&] {
        if (failed)
            failed(code);
    });
}

void CallSink::Cancel()
{
    // The call is still held here, so the destructor cancels it, and both handlers go unrun.
    delete this;
}

PendingCall Detail::Start(CallSink& sink, Unknown* call, Attach attach, const Guid& handlerIid, Fetch fetch)
{
    PendingCall pending = sink.Pending();
    if (!call) {
        Post(sink, [target = &sink] { target->Fail(Results::Pointer); });
        return pending;
    }
    auto* handler = new CompletionDelegate(handlerIid, sink, fetch);
    const Hresult attached = attach(call, handler);
    // Gives up the reference from creation, whether or not the attach succeeded.
    handler->Release();
    if (!Succeeded(attached))
        Post(sink, [target = &sink, attached] { target->Fail(attached); });
    return pending;
}

// `done` must hold a function, as it is called unchecked; `failed` may be empty.
PendingCall Await(QObject& owner, const ComPtr<AsyncAction>& action, std::function<void()> done,
                  FailedHandler failed)
{
    // An action completes with nothing; its sink is one of a result that is never looked at.
    auto* sink = new ResultSink<bool>(
        owner, ComPtr<Unknown>::Share(action.Get()), [done = std::move(done)](bool) { done(); },
        std::move(failed));
    return Detail::Start(
        *sink, action.Get(),
        [](Unknown* call, Unknown* handler) { return static_cast<AsyncAction*>(call)->put_Completed(handler); },
        AsyncActionCompletedHandlerIid, &FetchAction);
}

void Later(QObject& owner, std::function<void()> action)
{
    // Queued explicitly, since the default would run the action at once on the owner's own thread.
    QMetaObject::invokeMethod(&owner, std::move(action), Qt::QueuedConnection);
}

} // namespace VorleQuib::WinRT
