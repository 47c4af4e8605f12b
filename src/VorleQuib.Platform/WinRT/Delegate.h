#pragma once

#include "VorleQuib.Platform/WinRT/Abi.h"

#include <atomic>

namespace VorleQuib::WinRT {

/// The layout of a completion handler: AsyncOperationCompletedHandler<T> and AsyncActionCompletedHandler.
struct CompletionCallback : Unknown {
    virtual Hresult Invoke(Unknown* call, AsyncStatus status) = 0;

protected:
    ~CompletionCallback() = default;
};

/// The layout of an event handler whose sender and arguments are objects: TypedEventHandler<S, A> and
/// EventHandler<A>.
struct EventCallback : Unknown {
    virtual Hresult Invoke(Unknown* sender, Unknown* args) = 0;

protected:
    ~EventCallback() = default;
};

/// An object of ours that the system calls back through. It answers for its own iid, IUnknown and IAgileObject,
/// since it is called on whatever thread the call completes or the event is raised on, and it deletes itself
/// with its last reference, on that thread too.
template <class Layout>
class Delegate : public Layout {
public:
    explicit Delegate(const Guid& iid) : iid_(iid) {}
    Delegate(const Delegate&) = delete;
    Delegate& operator=(const Delegate&) = delete;

    Hresult QueryInterface(const Guid& iid, void** object) override
    {
        if (!object)
            return Results::Pointer;
        if (iid != iid_ && iid != Unknown::Iid && iid != AgileObjectIid) {
            *object = nullptr;
            return Results::NoInterface;
        }
        *object = static_cast<Layout*>(this);
        AddRef();
        return Results::Ok;
    }

    std::uint32_t AddRef() override { return ++references_; }

    std::uint32_t Release() override
    {
        const std::uint32_t left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~Delegate() = default;

private:
    const Guid iid_;
    std::atomic<std::uint32_t> references_ = 1;
};

} // namespace VorleQuib::WinRT
