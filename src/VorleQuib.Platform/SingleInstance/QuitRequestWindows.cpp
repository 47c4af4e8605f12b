#include "VorleQuib.Platform/SingleInstance/QuitRequest.h"

#include "VorleQuib.Core/Basics/Log.h"

#include <QWinEventNotifier>

#include <windows.h>

namespace VorleQuib {
namespace {

// In the session's own namespace, like the single-instance mutex: another user's copy is not reached.
constexpr const wchar_t* EventName = L"Local\\VorleQuib.Quit";

class QuitEvent final : public QuitRequest {
public:
    explicit QuitEvent(HANDLE handle) : handle_(handle), notifier_(handle)
    {
        connect(&notifier_, &QWinEventNotifier::activated, this, &QuitRequest::Requested);
    }
    ~QuitEvent() override
    {
        notifier_.setEnabled(false);
        ::CloseHandle(handle_);
    }

private:
    HANDLE handle_;
    QWinEventNotifier notifier_;
};

} // namespace

std::unique_ptr<QuitRequest> QuitRequest::Listen()
{
    // Resets itself once the notifier has seen it.
    HANDLE handle = ::CreateEventW(nullptr, FALSE, FALSE, EventName);
    if (!handle) {
        Log::Info("quit requests unavailable: error {0}", QString::number(::GetLastError()));
        return nullptr;
    }
    return std::make_unique<QuitEvent>(handle);
}

bool QuitRequest::Send()
{
    HANDLE handle = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, EventName);
    if (!handle)
        return false;
    const bool sent = ::SetEvent(handle) != 0;
    ::CloseHandle(handle);
    return sent;
}

} // namespace VorleQuib
