#pragma once

#include "VorleQuib.Platform/WinRT/Abi.h"

#include <atomic>

namespace VorleQuib::WinRT {

/// An object of ours that the system reads from any thread, such as a list handed to it: it answers for its
/// iid, IInspectable, IUnknown and IAgileObject, names no class, and deletes itself with its last reference.
template <class Layout>
class OwnObject : public Layout {
public:
    OwnObject(const OwnObject&) = delete;
    OwnObject& operator=(const OwnObject&) = delete;

    Hresult QueryInterface(const Guid& iid, void** object) override
    {
        if (!object)
            return Results::Pointer;
        if (iid != iid_ && iid != Inspectable::Iid && iid != Unknown::Iid && iid != AgileObjectIid) {
            *object = nullptr;
            return Results::NoInterface;
        }
        *object = static_cast<Layout*>(this);
        this->AddRef();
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
    Hresult GetIids(std::uint32_t* count, Guid** iids) override
    {
        *count = 0;
        *iids = nullptr;
        return Results::Ok;
    }
    Hresult GetRuntimeClassName(void** name) override
    {
        *name = nullptr;
        return Results::Ok;
    }
    Hresult GetTrustLevel(std::int32_t* level) override
    {
        *level = 0;
        return Results::Ok;
    }

protected:
    explicit OwnObject(const Guid& iid) : iid_(iid) {}
    virtual ~OwnObject() = default;

private:
    const Guid iid_;
    std::atomic<std::uint32_t> references_ = 1;
};

} // namespace VorleQuib::WinRT
