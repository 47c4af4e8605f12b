#pragma once

#include "VorleQuib.Platform/WinRT/Windows/HString.h"

namespace VorleQuib::WinRT::Detail {

/// The functions of the runtime's library, looked up when first needed; each is null where the system lacks it.
struct RuntimeLibrary {
    Hresult (*RoInitialize)(std::int32_t type) = nullptr;
    Hresult (*RoGetActivationFactory)(HStringHandle className, const Guid& iid, void** factory) = nullptr;
    Hresult (*RoActivateInstance)(HStringHandle className, Inspectable** instance) = nullptr;
    Hresult (*WindowsCreateString)(const char16_t* text, std::uint32_t length, HStringHandle* string) = nullptr;
    Hresult (*WindowsDeleteString)(HStringHandle string) = nullptr;
    const char16_t* (*WindowsGetStringRawBuffer)(HStringHandle string, std::uint32_t* length) = nullptr;

    static const RuntimeLibrary& Get();
};

} // namespace VorleQuib::WinRT::Detail
