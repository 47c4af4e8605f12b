/*
 * Starts the Windows Runtime and fetches the radio class's factory; when either step fails, empty
 * statics are passed on, so callers get radios whose calls fail, not a null pointer.
 */
#include "VorleQuib.Platform/Radios/WinRTRadios.h"
#include "VorleQuib.Platform/WinRT/Windows/Runtime.h"

namespace VorleQuib {

std::unique_ptr<Radios> Radios::Create()
{
    WinRT::Hresult error = 0;
    auto statics =
        WinRT::Initialise()
            ? WinRT::GetFactory<WinRT::RadioStatics>(QString::fromUtf16(WinRT::RadioStatics::ClassName), &error)
            : WinRT::ComPtr<WinRT::RadioStatics>();
    return WinRTRadios(std::move(statics),
                       QStringLiteral("the radio class is unavailable: %1").arg(WinRT::FormatResult(error)));
}

} // namespace VorleQuib
