#pragma once

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Platform/WinRT/ComPtr.h"
#include "VorleQuib.Platform/WinRT/Delegate.h"
#include "VorleQuib.Platform/WinRT/Signature.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

namespace VorleQuib::WinRT {

/// How a result of type T comes back from IAsyncOperation<T>::GetResults, and the signature of T.
template <class T>
struct ResultType;

template <class T, class RawType>
struct PlainResult {
    using Raw = RawType;
    static T Take(Raw raw) { return T(raw); }
};

template <>
struct ResultType<bool> : PlainResult<bool, std::uint8_t> {
    static QByteArray Signature() { return Signature::Boolean; }
    static bool Take(std::uint8_t raw) { return raw != 0; }
};
template <>
struct ResultType<std::int32_t> : PlainResult<std::int32_t, std::int32_t> {
    static QByteArray Signature() { return Signature::Int32; }
};
template <>
struct ResultType<std::uint32_t> : PlainResult<std::uint32_t, std::uint32_t> {
    static QByteArray Signature() { return Signature::UInt32; }
};
template <>
struct ResultType<std::int64_t> : PlainResult<std::int64_t, std::int64_t> {
    static QByteArray Signature() { return Signature::Int64; }
};
template <>
struct ResultType<std::uint64_t> : PlainResult<std::uint64_t, std::uint64_t> {
    static QByteArray Signature() { return Signature::UInt64; }
};
template <>
struct ResultType<double> : PlainResult<double, double> {
    static QByteArray Signature() { return Signature::Double; }
};

/// An object result: its interface declares `static QByteArray Signature()`, "rc(...)" for a runtime class.
template <class I>
struct ResultType<ComPtr<I>> {
    using Raw = I*;
    static QByteArray Signature() { return I::Signature(); }
    static ComPtr<I> Take(I* raw) { return ComPtr<I>::Adopt(raw); }
};

/// The iid of IAsyncOperation<T> and of AsyncOperationCompletedHandler<T>.
template <class T>
const Guid& AsyncOperationIid()
{
    static const Guid iid = Signature::GenericIid(AsyncOperation::GenericIid, {ResultType<T>::Signature()});
    return iid;
}

template <class T>
const Guid& AsyncOperationHandlerIid()
{
    static const Guid iid =
        Signature::GenericIid(GenericIids::AsyncOperationCompletedHandler, {ResultType<T>::Signature()});
    return iid;
}

/// An awaited asynchronous call. Destroying it, or its owner, cancels the call and drops what it brings.
class [[nodiscard]] PendingCall {
public:
    PendingCall() = default;
    PendingCall(PendingCall&& other) noexcept = default;
    PendingCall& operator=(PendingCall&& other) noexcept;
    ~PendingCall() { Cancel(); }

    /// Asks the call to stop; neither handler runs afterwards.
    void Cancel();
    /// Until a handler has been called, or the call was cancelled.
    bool IsPending() const { return !sink_.isNull(); }

private:
    friend class CallSink;
    explicit PendingCall(QObject* sink) : sink_(sink) {}

    QPointer<QObject> sink_;
};

/// The calls that an object waits for, cancelled when it goes; those that have ended are let go as others come.
class PendingCalls {
public:
    void Keep(PendingCall call)
    {
        std::erase_if(calls_, [](const PendingCall& pending) { return !pending.IsPending(); });
        calls_.push_back(std::move(call));
    }

private:
    std::vector<PendingCall> calls_;
};

/// Runs `action` on a later turn of `owner`'s thread, unless `owner` is gone by then: how a call that fails at
/// once reports it, as one that fails later would.
void Later(QObject& owner, std::function<void()> action);

using FailedHandler = std::function<void(Hresult)>;

/// The UI thread's half of an awaited call. A child of the owner, so that the handlers go when the owner goes.
class CallSink : public QObject {
public:
    CallSink(QObject& owner, ComPtr<Unknown> call, FailedHandler failed);
    ~CallSink() override;

    void Fail(Hresult code);
    void Cancel();

    PendingCall Pending() { return PendingCall(this); }

protected:
    /// Deletes the sink, then runs `deliver`, which may end the owner.
    void Finish(const std::function<void()>& deliver);

private:
    ComPtr<Unknown> call_;
    FailedHandler failed_;
};

template <class T>
class ResultSink final : public CallSink {
public:
    ResultSink(QObject& owner, ComPtr<Unknown> call, std::function<void(T)> done, FailedHandler failed)
        : CallSink(owner, std::move(call), std::move(failed)), done_(std::move(done))
    {
    }

    void Deliver(T value)
    {
        const auto done = std::move(done_);
        Finish([&] { done(std::move(value)); });
    }

private:
    std::function<void(T)> done_;
};

namespace Detail {

/// A step for the sink, made on the thread where the call completed and run on the UI thread.
using SinkStep = std::function<void(CallSink&)>;

/// Reads the outcome of a completed call, on the thread where it completed.
using Fetch = SinkStep (*)(Unknown* call);

/// Sets the completion handler of a call: put_Completed, which operations and actions have in the same slot but
/// with other types.
using Attach = Hresult (*)(Unknown* call, Unknown* handler);

/// Hangs a completion handler of ours on the call; a refusal reaches the failure handler on a later turn.
PendingCall Start(CallSink& sink, Unknown* call, Attach attach, const Guid& handlerIid, Fetch fetch);

template <class T>
SinkStep FetchResult(Unknown* call)
{
    typename ResultType<T>::Raw raw{};
    const Hresult result = static_cast<AsyncOperation*>(call)->GetResults(&raw);
    if (!Succeeded(result))
        return [result](CallSink& sink) { sink.Fail(result); };
    return [value = ResultType<T>::Take(raw)](CallSink& sink) mutable {
        static_cast<ResultSink<T>&>(sink).Deliver(std::move(value));
    };
}

} // namespace Detail

/// Waits for IAsyncOperation<T> without blocking: `done` receives the result on the UI thread, or `failed` the
/// error code (Results::Cancelled when someone else cancelled the call), unless `owner` is gone by then.
/// Nothing runs before a later turn of the UI thread. Call it on the UI thread.
template <class T>
PendingCall Await(QObject& owner, const ComPtr<AsyncOperation>& operation, std::function<void(T)> done,
                  FailedHandler failed = {})
{
    auto* sink =
        new ResultSink<T>(owner, ComPtr<Unknown>::Share(operation.Get()), std::move(done), std::move(failed));
    return Detail::Start(
        *sink, operation.Get(),
        [](Unknown* call, Unknown* handler) {
            return static_cast<AsyncOperation*>(call)->put_Completed(handler);
        },
        AsyncOperationHandlerIid<T>(), &Detail::FetchResult<T>);
}

/// Waits for IAsyncAction, as Await of an operation does.
PendingCall Await(QObject& owner, const ComPtr<AsyncAction>& action, std::function<void()> done,
                  FailedHandler failed = {});

} // namespace VorleQuib::WinRT
