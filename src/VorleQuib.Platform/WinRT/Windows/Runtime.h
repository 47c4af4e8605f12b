#pragma once

#include "VorleQuib.Platform/WinRT/ComPtr.h"
#include "VorleQuib.Platform/WinRT/Windows/HString.h"

namespace VorleQuib::WinRT {

/// Starts the runtime on this thread, once; false when it cannot be started here. A thread that the framework
/// has already given an apartment keeps it.
bool Initialise();

/// The activation factory, or the statics, of a runtime class through the interface `iid`. Fails with
/// Results::ClassNotRegistered when the class is absent, and with that too when the runtime is not there.
Hresult GetActivationFactory(QStringView className, const Guid& iid, void** factory);

/// The factory or statics through `Interface`; empty, with `error` set, when there are none.
template <class Interface>
ComPtr<Interface> GetFactory(QStringView className, Hresult* error = nullptr)
{
    ComPtr<Interface> factory;
    const Hresult result = GetActivationFactory(className, Interface::Iid, factory.PutVoid());
    if (error)
        *error = result;
    if (!Succeeded(result))
        factory.Reset();
    return factory;
}

/// A new instance made by the class's default constructor; empty, with `error` set, as for the factory.
ComPtr<Inspectable> ActivateInstance(QStringView className, Hresult* error = nullptr);

/// A new instance through `Interface`; empty when the class is absent or does not answer for it.
template <class Interface>
ComPtr<Interface> ActivateAs(QStringView className)
{
    return ActivateInstance(className).template As<Interface>();
}

/// The runtime class name of an object: "Windows.Foundation.Uri".
QString ClassNameOf(Inspectable& object);

} // namespace VorleQuib::WinRT
