#pragma once

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Platform/WinRT/ComPtr.h"
#include "VorleQuib.Platform/WinRT/Windows/Runtime.h"

#include <stop_token>

// The runtime's calls for the engines that work off the UI thread, where a call may block: each failure throws
// Error, naming what failed.
namespace VorleQuib::WinRT {

/// Throws Error: "`what` failed (0x...)" for a failed result.
void CheckCall(Hresult result, const char* what);

/// Waits without the UI thread for an asynchronous call (an operation or an action) to end. Throws Error: with
/// `what` and the call's code when it fails or someone else cancels it, and with `tooSlow` when it outlasts
/// `patience` or `stop` is requested, after cancelling it.
void WaitBlocking(Unknown& call, const char* what, Seconds patience, const QString& tooSlow,
                  std::stop_token stop = {});

/// The statics or factory of a class; throws Error, naming `what`, when the class is absent.
template <class Interface>
ComPtr<Interface> RequireFactory(QStringView className, const char* what = "RoGetActivationFactory")
{
    Hresult error = Results::Ok;
    auto factory = GetFactory<Interface>(className, &error);
    if (!factory)
        CheckCall(Succeeded(error) ? Results::ClassNotRegistered : error, what);
    return factory;
}

/// A new instance through `Interface`; throws Error when the class is absent.
template <class Interface>
ComPtr<Interface> RequireInstance(QStringView className)
{
    Hresult error = Results::Ok;
    const auto instance = ActivateInstance(className, &error);
    if (!instance)
        CheckCall(Succeeded(error) ? Results::ClassNotRegistered : error, "RoActivateInstance");
    ComPtr<Interface> result;
    CheckCall(instance->QueryInterface(Interface::Iid, result.PutVoid()), "QueryInterface");
    return result;
}

/// Waits for an operation whose result is an object, blocking, and takes over the operation and its result.
template <class Interface>
ComPtr<Interface> WaitForObject(AsyncOperation* raw, const char* what, Seconds patience, const QString& tooSlow,
                                std::stop_token stop = {})
{
    CheckCall(raw ? Results::Ok : Results::Pointer, what);
    const auto operation = ComPtr<AsyncOperation>::Adopt(raw);
    WaitBlocking(*operation, what, patience, tooSlow, stop);
    Interface* result = nullptr;
    CheckCall(operation->GetResults(&result), what);
    CheckCall(result ? Results::Ok : Results::Pointer, what);
    return ComPtr<Interface>::Adopt(result);
}

/// Waits for an action, with progress or without, blocking, and takes it over.
template <class Action>
void WaitForAction(Action* raw, const char* what, Seconds patience, const QString& tooSlow,
                   std::stop_token stop = {})
{
    CheckCall(raw ? Results::Ok : Results::Pointer, what);
    const auto action = ComPtr<Action>::Adopt(raw);
    WaitBlocking(*action, what, patience, tooSlow, stop);
    CheckCall(action->GetResults(), what);
}

} // namespace VorleQuib::WinRT
