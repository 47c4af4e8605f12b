// The power overlay functions of powrprof, bound by name at first use: Windows before 10 has none.

#include "VorleQuib.Platform/PowerMode/PowerOverlay.h"

#include <windows.h>

namespace VorleQuib {

namespace {

using GetEffectiveFunction = DWORD(WINAPI*)(GUID*);
// The scheme goes by value: on the 64-bit calling convention a struct of 16 bytes is passed by hidden pointer,
// so a pointer here would only happen to work there.
using SetActiveFunction = DWORD(WINAPI*)(GUID);

template <class Function>
Function Bind(const char* name)
{
    static HMODULE library = LoadLibraryW(L"powrprof.dll");
    if (!library)
        throw PowerModesMissing("powrprof.dll cannot be loaded");
    auto* function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    if (!function)
        throw PowerModesMissing(QStringLiteral("powrprof.dll has no %1").arg(name));
    return function;
}

GUID ToWindows(const Guid& guid)
{
    return GUID(guid);
}

} // namespace

std::optional<Guid> PowerOverlay::Effective()
{
    static const auto function = Bind<GetEffectiveFunction>("PowerGetEffectiveOverlayScheme");
    GUID scheme{};
    if (function(&scheme) != 0)
        return std::nullopt;
    return Guid(scheme);
}

std::uint32_t PowerOverlay::SetActive(const Guid& scheme)
{
    static const auto function = Bind<SetActiveFunction>("PowerSetActiveOverlayScheme");
    return function(ToWindows(scheme));
}

} // namespace VorleQuib
