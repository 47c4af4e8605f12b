#pragma once

#include "VorleQuib.Platform/WinRT/Abi.h"
#include "VorleQuib.Platform/WinRT/ComPtr.h"
#include "VorleQuib.Platform/WinRT/Delegate.h"
#include "VorleQuib.Platform/WinRT/Signature.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

// Objects that play the system's side of the binary interface, as the runtime's own classes would.
namespace VorleQuib::WinRT::Doubles {

/// Counts its references and answers for the iids it is given. Tests look at the count after the code under
/// test is done with the object.
template <class... Interfaces>
class Counted : public Interfaces... {
public:
    std::uint32_t AddRef() override { return ++References; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --References;
        if (left == 0)
            delete this;
        return left;
    }
    Hresult GetIids(std::uint32_t*, Guid**) override { return Results::Fail; }
    Hresult GetRuntimeClassName(void**) override { return Results::Fail; }
    Hresult GetTrustLevel(std::int32_t*) override { return Results::Fail; }

    std::atomic<std::uint32_t> References = 1;

protected:
    virtual ~Counted() = default;
};

/// Answers QueryInterface for the iids listed, each through its own base.
template <class... Interfaces>
class Object : public Counted<Interfaces...> {
public:
    Hresult QueryInterface(const Guid& iid, void** object) override
    {
        *object = nullptr;
        if (iid == Unknown::Iid || iid == Inspectable::Iid)
            *object = static_cast<Inspectable*>(static_cast<First*>(this));
        ((iid == IidOf<Interfaces>() && !*object ? (*object = static_cast<Interfaces*>(this)) : nullptr), ...);
        if (!*object)
            return Results::NoInterface;
        this->AddRef();
        return Results::Ok;
    }

private:
    using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;
    template <class I>
    static Guid IidOf()
    {
        return I::Iid;
    }
};

/// A plain object to travel as a result or an event's arguments.
struct Thing : Inspectable {
    static constexpr Guid Iid = MakeGuid("3b7a41a6-7d1f-4c61-9a5e-0f5e6b5c2d11");
    static QByteArray Signature()
    {
        return Signature::Class("VorleQuib.Tests.Thing", Signature::Interface(Iid));
    }
    virtual Hresult get_Number(std::int32_t* number) = 0;

protected:
    ~Thing() = default;
};

class FakeThing final : public Counted<Thing> {
public:
    explicit FakeThing(std::int32_t number) : number_(number) {}

    Hresult QueryInterface(const Guid& iid, void** object) override
    {
        if (iid != Thing::Iid && iid != Inspectable::Iid && iid != Unknown::Iid)
            return *object = nullptr, Results::NoInterface;
        *object = static_cast<Thing*>(this);
        AddRef();
        return Results::Ok;
    }
    Hresult get_Number(std::int32_t* number) override { return *number = number_, Results::Ok; }

private:
    std::int32_t number_;
};

/// An asynchronous call whose end the test decides: IAsyncOperation<T> with T's raw form `Raw`, and IAsyncInfo.
template <class Raw>
class FakeOperation final : public Counted<AsyncOperation, AsyncInfo> {
public:
    explicit FakeOperation(Guid iid) : iid_(iid) {}

    Hresult QueryInterface(const Guid& iid, void** object) override
    {
        if (iid == iid_ || iid == Inspectable::Iid || iid == Unknown::Iid)
            *object = static_cast<AsyncOperation*>(this);
        else if (iid == AsyncInfo::Iid)
            *object = static_cast<AsyncInfo*>(this);
        else
            return *object = nullptr, Results::NoInterface;
        AddRef();
        return Results::Ok;
    }

    // IAsyncOperation<T>
    Hresult put_Completed(Unknown* handler) override
    {
        std::unique_lock lock(lock_);
        if (handler_)
            return Results::IllegalMethodCall;
        handler->AddRef();
        handler_ = ComPtr<Unknown>::Adopt(handler);
        if (status_ == AsyncStatus::Started)
            return Results::Ok;
        lock.unlock();
        Notify();
        return Results::Ok;
    }
    Hresult get_Completed(Unknown**) override { return Results::Fail; }
    Hresult GetResults(void* result) override
    {
        const std::scoped_lock lock(lock_);
        if (status_ != AsyncStatus::Completed)
            return Results::IllegalMethodCall;
        *static_cast<Raw*>(result) = TakeResult();
        return Results::Ok;
    }

    // IAsyncInfo
    Hresult get_Id(std::uint32_t* id) override { return *id = 1, Results::Ok; }
    Hresult get_Status(AsyncStatus* status) override
    {
        const std::scoped_lock lock(lock_);
        return *status = status_, Results::Ok;
    }
    Hresult get_ErrorCode(Hresult* code) override
    {
        const std::scoped_lock lock(lock_);
        return *code = error_, Results::Ok;
    }
    Hresult Cancel() override
    {
        ++CancelCount;
        return Results::Ok;
    }
    Hresult Close() override { return Results::Ok; }

    /// Ends the call; the handler, when there is one, is told on this thread, as the system tells it on its
    /// own.
    void Complete(Raw result) { End(AsyncStatus::Completed, Results::Ok, result); }
    void Fail(AsyncStatus status, Hresult code) { End(status, code, Raw{}); }

    /// Ends the call on a thread of its own, as the system does, and waits until that is done.
    void CompleteElsewhere(Raw result)
    {
        std::thread([this, result] { Complete(result); }).join();
    }

    bool HasHandler() const
    {
        const std::scoped_lock lock(lock_);
        return bool(handler_);
    }
    ComPtr<Unknown> Handler() const
    {
        const std::scoped_lock lock(lock_);
        return handler_;
    }

    std::atomic<int> CancelCount = 0;

private:
    Raw TakeResult()
    {
        if constexpr (std::is_pointer_v<Raw>) {
            // Results pass ownership of a reference to the caller.
            if (result_)
                result_->AddRef();
        }
        return result_;
    }

    void End(AsyncStatus status, Hresult code, Raw result)
    {
        {
            const std::scoped_lock lock(lock_);
            status_ = status;
            error_ = code;
            result_ = result;
        }
        Notify();
    }

    void Notify()
    {
        ComPtr<CompletionCallback> handler;
        AsyncStatus status;
        {
            const std::scoped_lock lock(lock_);
            if (!handler_)
                return;
            handler = ComPtr<CompletionCallback>::Share(static_cast<CompletionCallback*>(handler_.Get()));
            status = status_;
        }
        handler->Invoke(static_cast<AsyncOperation*>(this), status);
    }

    const Guid iid_;
    mutable std::mutex lock_;
    ComPtr<Unknown> handler_;
    AsyncStatus status_ = AsyncStatus::Started;
    Hresult error_ = Results::Ok;
    Raw result_{};
};

/// An object with one event, "Changed", of TypedEventHandler<FakeSource, Thing>.
class FakeSource final : public Counted<Inspectable> {
public:
    Hresult QueryInterface(const Guid& iid, void** object) override
    {
        if (iid != Inspectable::Iid && iid != Unknown::Iid)
            return *object = nullptr, Results::NoInterface;
        *object = static_cast<Inspectable*>(this);
        AddRef();
        return Results::Ok;
    }

    Hresult add_Changed(Unknown* handler, EventToken* token)
    {
        if (Refuse)
            return Results::Fail;
        const std::scoped_lock lock(lock_);
        handler->AddRef();
        handlers_.push_back({ComPtr<Unknown>::Adopt(handler), ++lastToken_});
        token->Value = lastToken_;
        return Results::Ok;
    }

    Hresult remove_Changed(EventToken token)
    {
        const std::scoped_lock lock(lock_);
        std::erase_if(handlers_, [&](const auto& entry) { return entry.Token == token.Value; });
        ++Removed;
        return Results::Ok;
    }

    /// Raises the event on this thread, as the system does on whichever thread it raises it on.
    void Raise(Thing* args)
    {
        std::vector<ComPtr<Unknown>> handlers;
        {
            const std::scoped_lock lock(lock_);
            for (const auto& entry : handlers_)
                handlers.push_back(entry.Handler);
        }
        for (const auto& handler : handlers)
            static_cast<EventCallback*>(handler.Get())->Invoke(static_cast<Inspectable*>(this), args);
    }

    std::size_t HandlerCount() const
    {
        const std::scoped_lock lock(lock_);
        return handlers_.size();
    }
    ComPtr<Unknown> FirstHandler() const
    {
        const std::scoped_lock lock(lock_);
        return handlers_.empty() ? ComPtr<Unknown>() : handlers_.front().Handler;
    }

    bool Refuse = false;
    std::atomic<int> Removed = 0;

private:
    struct Entry {
        ComPtr<Unknown> Handler;
        std::int64_t Token;
    };
    mutable std::mutex lock_;
    std::vector<Entry> handlers_;
    std::int64_t lastToken_ = 0;
};

} // namespace VorleQuib::WinRT::Doubles
