#include "VorleQuib.Platform/WinRT/Windows/Runtime.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Platform/WinRT/Windows/RuntimeLibrary.h"

namespace VorleQuib::WinRT {
namespace {

constexpr std::int32_t MultiThreaded = 1;

} // namespace

bool Initialise()
{
    thread_local const bool initialised = [] {
        const auto start = Detail::RuntimeLibrary::Get().RoInitialize;
        if (!start)
            return false;
        // The UI thread already has the single-threaded apartment that the framework asked for; that serves.
        const Hresult result = start(MultiThreaded);
        if (Succeeded(result) || result == Results::ChangedMode)
            return true;
        Log::Info("winrt: RoInitialize failed: {0}", FormatResult(result));
        return false;
    }();
    return initialised;
}

Hresult GetActivationFactory(QStringView className, const Guid& iid, void** factory)
{
    *factory = nullptr;
    const auto get = Detail::RuntimeLibrary::Get().RoGetActivationFactory;
    if (!get || !Initialise())
        return Results::ClassNotRegistered;
    const HString name(className);
    return get(name.Get(), iid, factory);
}

ComPtr<Inspectable> ActivateInstance(QStringView className, Hresult* error)
{
    ComPtr<Inspectable> instance;
    const auto activate = Detail::RuntimeLibrary::Get().RoActivateInstance;
    Hresult result = Results::ClassNotRegistered;
    if (activate && Initialise()) {
        const HString name(className);
        result = activate(name.Get(), instance.Put());
    }
    if (!Succeeded(result))
        instance.Reset();
    if (error)
        *error = result;
    return instance;
}

QString ClassNameOf(Inspectable& object)
{
    HString name;
    if (!Succeeded(object.GetRuntimeClassName(reinterpret_cast<void**>(name.Put()))))
        return {};
    return name.ToQString();
}

} // namespace VorleQuib::WinRT
