#include "VorleQuib.Platform/WinRT/Windows/HString.h"

#include "VorleQuib.Platform/WinRT/Windows/RuntimeLibrary.h"

namespace VorleQuib::WinRT {

HString::HString(QStringView text)
{
    const auto& library = Detail::RuntimeLibrary::Get();
    if (!library.WindowsCreateString || text.isEmpty())
        return;
    if (!Succeeded(library.WindowsCreateString(reinterpret_cast<const char16_t*>(text.utf16()),
                                               std::uint32_t(text.size()), &handle_)))
        handle_ = nullptr;
}

HString& HString::operator=(HString&& other) noexcept
{
    if (this != &other) {
        Reset();
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

HString HString::Adopt(HStringHandle handle)
{
    HString result;
    result.handle_ = handle;
    return result;
}

HStringHandle* HString::Put()
{
    Reset();
    return &handle_;
}

void HString::Reset()
{
    if (auto* handle = std::exchange(handle_, nullptr)) {
        if (const auto remove = Detail::RuntimeLibrary::Get().WindowsDeleteString)
            remove(handle);
    }
}

QStringView HString::View(HStringHandle handle)
{
    const auto raw = Detail::RuntimeLibrary::Get().WindowsGetStringRawBuffer;
    if (!handle || !raw)
        return {};
    std::uint32_t length = 0;
    const char16_t* characters = raw(handle, &length);
    return characters ? QStringView(characters, qsizetype(length)) : QStringView();
}

} // namespace VorleQuib::WinRT
