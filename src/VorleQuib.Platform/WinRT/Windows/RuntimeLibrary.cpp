#include "VorleQuib.Platform/WinRT/Windows/RuntimeLibrary.h"

#include "VorleQuib.Core/Basics/Log.h"

#include <windows.h>

namespace VorleQuib::WinRT::Detail {
namespace {

template <class Function>
void Bind(HMODULE library, const char* name, Function& function)
{
    // The declarations above are the documented ones, so the cast through a plain procedure is sound.
    function =
        library ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name))) : nullptr;
}

} // namespace

const RuntimeLibrary& RuntimeLibrary::Get()
{
    static const RuntimeLibrary library = [] {
        RuntimeLibrary bound;
        HMODULE combase = LoadLibraryExW(L"combase.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!combase)
            Log::Info("winrt: combase.dll is missing ({0})", std::int64_t(GetLastError()));
        Bind(combase, "RoInitialize", bound.RoInitialize);
        Bind(combase, "RoGetActivationFactory", bound.RoGetActivationFactory);
        Bind(combase, "RoActivateInstance", bound.RoActivateInstance);
        Bind(combase, "WindowsCreateString", bound.WindowsCreateString);
        Bind(combase, "WindowsDeleteString", bound.WindowsDeleteString);
        Bind(combase, "WindowsGetStringRawBuffer", bound.WindowsGetStringRawBuffer);
        return bound;
    }();
    return library;
}

} // namespace VorleQuib::WinRT::Detail
