#include "VorleQuib.Platform/SessionEnd/SessionEnd.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Started.h"
#include "VorleQuib.Core/Diagnostics/WorkAudit.h"
#include "VorleQuib.Platform/Window/Windows/Win32.h"

#include <windows.h>

namespace VorleQuib {
namespace {

constexpr wchar_t ClassName[] = L"VorleQuib.SessionEnd";

QString Reason(LPARAM flags)
{
    if (flags & ENDSESSION_LOGOFF)
        return QStringLiteral("the user logs off");
    if (flags & ENDSESSION_CLOSEAPP)
        return QStringLiteral("the system closes the program");
    return QStringLiteral("the system shuts down");
}

/// A top-level window that is never shown: the system asks every top-level window whether the session may end
/// and then tells it that it ends.
class SessionWindow final : public SessionEnd {
public:
    bool Watch()
    {
        window_ = Win32::CreateHiddenWindow(ClassName, &Procedure, 0, this);
        if (!window_)
            Log::Info("session end unwatched: CreateWindowEx failed: {0}", QString::number(GetLastError()));
        return window_ != nullptr;
    }

    ~SessionWindow() override
    {
        if (window_) {
            SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
            DestroyWindow(window_);
        }
    }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM first, LPARAM second)
    {
        WorkAudit::Message(message, std::intptr_t(first));
        auto* self = reinterpret_cast<SessionWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        switch (message) {
        case WM_QUERYENDSESSION:
            // Nothing here stands in the session's way; the work is done once it really ends.
            return TRUE;
        case WM_ENDSESSION:
            // The process may be ended as soon as this returns, so quitting runs to its end here. A session end
            // that another program cancelled (first is false) leaves the program running.
            if (self && first)
                emit self->Requested(Reason(second));
            return 0;
        default: return DefWindowProcW(window, message, first, second);
        }
    }

    HWND window_ = nullptr;
};

} // namespace

std::unique_ptr<SessionEnd> SessionEnd::Watch()
{
    return StartedOrNull<SessionEnd>(&SessionWindow::Watch);
}

} // namespace VorleQuib
