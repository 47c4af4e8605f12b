#pragma once

#include "VorleQuib.Platform/Radios/Radios.h"
#include "VorleQuib.Platform/WinRT/Async.h"
#include "VorleQuib.Platform/WinRT/Collections.h"

/// The system's radio class as its binary interface gives it. Plain declarations, built on every system so that
/// the translation is tested against a double everywhere.
namespace VorleQuib::WinRT {

struct RadioAbi : Inspectable {
    static constexpr Guid Iid = MakeGuid("252118df-b33e-416a-875f-1cf38ae2d83e");
    static QByteArray Signature();

    /// IAsyncOperation<RadioAccessStatus>
    virtual Hresult SetStateAsync(std::int32_t state, AsyncOperation** operation) = 0;
    /// TypedEventHandler<Radio, IInspectable>
    virtual Hresult add_StateChanged(Unknown* handler, EventToken* token) = 0;
    virtual Hresult remove_StateChanged(EventToken token) = 0;
    virtual Hresult get_State(std::int32_t* state) = 0;
    virtual Hresult get_Name(void** name) = 0;
    virtual Hresult get_Kind(std::int32_t* kind) = 0;

protected:
    ~RadioAbi() = default;
};

/// IVectorView<Radio>
struct RadioVector : VectorView<RadioAbi*> {
    static QByteArray Signature();

protected:
    ~RadioVector() = default;
};

struct RadioStatics : Inspectable {
    static constexpr Guid Iid = MakeGuid("5fb6a12e-67cb-46ae-aae9-65919f86eff4");
    static constexpr const char16_t* ClassName = u"Windows.Devices.Radios.Radio";

    /// IAsyncOperation<IVectorView<Radio>>
    virtual Hresult GetRadiosAsync(AsyncOperation** operation) = 0;
    virtual Hresult GetDeviceSelector(void** selector) = 0;
    virtual Hresult FromIdAsync(void* id, AsyncOperation** operation) = 0;
    /// IAsyncOperation<RadioAccessStatus>
    virtual Hresult RequestAccessAsync(AsyncOperation** operation) = 0;

protected:
    ~RadioStatics() = default;
};

/// RadioAccessStatus as an asynchronous result.
struct RadioAccessStatus {
    std::int32_t Value = 0;
};

template <>
struct ResultType<RadioAccessStatus> {
    using Raw = std::int32_t;
    static QByteArray Signature();
    static RadioAccessStatus Take(std::int32_t raw) { return {raw}; }
};

} // namespace VorleQuib::WinRT

namespace VorleQuib {

/// Radios over the statics of the system's radio class; empty statics give radios whose calls fail with
/// `unavailable`.
std::unique_ptr<Radios> WinRTRadios(WinRT::ComPtr<WinRT::RadioStatics> statics, const QString& unavailable);

} // namespace VorleQuib
