#pragma once

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Platform/WinRT/ComPtr.h"
#include "VorleQuib.Platform/WinRT/Windows/HString.h"
#include "VorleQuib.Platform/WinRT/Windows/Runtime.h"
#include "VorleQuib.Platform/WinRT/Windows/StreamReading.h"

#include <stop_token>

// The runtime's files, folders and streams for the engines that work on files off the UI thread, with the
// blocking calls they share. Only the members that are called are declared.
namespace VorleQuib::WinRT {

/// IStorageFile, only carried.
struct StorageFile : Inspectable {
    static constexpr Guid Iid = MakeGuid("fa3f6186-4214-428c-a64c-14c9ac7315ea");

protected:
    ~StorageFile() = default;
};

/// IRandomAccessStream, only carried.
struct RandomAccessStream : Inspectable {
    static constexpr Guid Iid = MakeGuid("905a0fe1-bc53-11df-8c49-001e4fc686da");

protected:
    ~RandomAccessStream() = default;
};

/// IAsyncActionWithProgress<Double>, only waited for.
struct AsyncActionWithProgress : Inspectable {
    virtual Hresult put_Progress(Unknown* handler) = 0;
    virtual Hresult get_Progress(Unknown** handler) = 0;
    virtual Hresult put_Completed(Unknown* handler) = 0;
    virtual Hresult get_Completed(Unknown** handler) = 0;
    virtual Hresult GetResults() = 0;

protected:
    ~AsyncActionWithProgress() = default;
};

/// The statics or factory of a class; throws Error when the class is absent.
template <class Interface>
ComPtr<Interface> RequireFactory(QStringView className)
{
    Hresult error = Results::Ok;
    auto factory = GetFactory<Interface>(className, &error);
    if (!factory)
        CheckCall(Succeeded(error) ? Results::ClassNotRegistered : error, "RoGetActivationFactory");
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

/// The file at a local path, which must exist.
ComPtr<StorageFile> FileFromPath(const QString& path);
/// A new file in the folder at a local path, replacing one of that name.
ComPtr<StorageFile> CreateReplacingFile(const QString& folder, const QString& name);

} // namespace VorleQuib::WinRT
