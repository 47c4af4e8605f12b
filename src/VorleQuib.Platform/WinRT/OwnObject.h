#pragma once

#include "VorleQuib.Platform/WinRT/Delegate.h"

namespace VorleQuib::WinRT {

/// An object of ours that the system reads from any thread, such as a list handed to it: it answers for
/// IInspectable besides what a delegate answers for (its iid, IUnknown and IAgileObject), names no class, and
/// deletes itself with its last reference.
template <class Layout>
class OwnObject : public Delegate<Layout> {
public:
    Hresult QueryInterface(const Guid& iid, void** object) override
    {
        if (object && iid == Inspectable::Iid) {
            *object = static_cast<Layout*>(this);
            this->AddRef();
            return Results::Ok;
        }
        return Delegate<Layout>::QueryInterface(iid, object);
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
    explicit OwnObject(const Guid& iid) : Delegate<Layout>(iid) {}
    ~OwnObject() override = default;
};

} // namespace VorleQuib::WinRT
