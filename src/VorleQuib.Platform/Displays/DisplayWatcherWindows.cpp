#include "VorleQuib.Platform/Displays/DisplayWatcher.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Diagnostics/WorkAudit.h"
#include "VorleQuib.Platform/Window/Windows/Win32.h"

#include <windows.h>

namespace VorleQuib {
namespace {

constexpr wchar_t ClassName[] = L"VorleQuib.Displays";

/// A top-level window that is never shown: the display and work-area broadcasts reach only top-level windows,
/// not message-only ones.
class Win32DisplayWatcher final : public DisplayWatcher {
public:
    Win32DisplayWatcher()
    {
        window_ = Win32::CreateHiddenWindow(ClassName, &Procedure, WS_EX_TOPMOST, this);
        if (!window_)
            Log::Info("displays: cannot watch for changes: CreateWindowEx failed: {0}",
                      QString::number(GetLastError()));
    }

    ~Win32DisplayWatcher() override
    {
        if (window_) {
            SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
            DestroyWindow(window_);
        }
    }

    std::uintptr_t MessageWindow() const override { return reinterpret_cast<std::uintptr_t>(window_); }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM first, LPARAM second)
    {
        WorkAudit::Message(message, std::intptr_t(first));
        auto* self = reinterpret_cast<Win32DisplayWatcher*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && (message == WM_DISPLAYCHANGE || (message == WM_SETTINGCHANGE && first == SPI_SETWORKAREA)))
            emit self->Changed();
        return DefWindowProcW(window, message, first, second);
    }

    HWND window_ = nullptr;
};

} // namespace

std::unique_ptr<DisplayWatcher> DisplayWatcher::Create()
{
    return std::make_unique<Win32DisplayWatcher>();
}

} // namespace VorleQuib
