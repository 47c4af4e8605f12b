/*
 * Reads the energy saver from the power manager's WinRT statics, airplane mode from the registry
 * and live captions from the process list. The energy saver object subscribes when it is built and
 * asks the system afresh at each IsOn, so its event carries no state. The live-captions functions
 * share one process search: the count is its size, and the toggle starts the program when it finds
 * nothing and otherwise closes what it found.
 */
#include "VorleQuib.Platform/QuickSettings/SystemSwitches.h"

#include "VorleQuib.Platform/Battery/PowerManager.h"
#include "VorleQuib.Platform/Shell/ShellOpen.h"
#include "VorleQuib.Platform/WinRT/Events.h"
#include "VorleQuib.Platform/WinRT/Signature.h"
#include "VorleQuib.Platform/WinRT/Windows/Runtime.h"

#include "VorleQuib.Platform/Shell/Windows/SystemMessage.h"

#include <windows.h>

#include <tlhelp32.h>

#include <vector>

namespace VorleQuib {
namespace {

using namespace WinRT;

constexpr std::int32_t EnergySaverOn = 2;

class PowerManagerEnergySaver final : public EnergySaverMonitor {
public:
    PowerManagerEnergySaver()
    {
        // WinRT has to be initialised on the thread before a factory can be requested.
        Initialise();
        Hresult error = Results::Ok;
        statics_ = GetFactory<PowerManagerStatics>(QString::fromUtf16(PowerManagerStatics::ClassName), &error);
        if (!statics_) {
            // Construction does not throw: the reason is kept, IsOn throws it later, and
            // EventsFailure returns it at once.
            failure_ = QStringLiteral("the power manager is unavailable: %1").arg(FormatResult(error));
            eventsFailure_ = failure_;
            return;
        }
        PowerManagerStatics* statics = statics_.Get();
        subscription_ = EventSink::Subscribe(
            *this, Signature::GenericIid(GenericIids::EventHandler, {Signature::Object}),
            [statics](Unknown* handler, EventToken* token) {
                return statics->add_EnergySaverStatusChanged(handler, token);
            },
            [statics = statics_](EventToken token) { return statics->remove_EnergySaverStatusChanged(token); },
            [this](const ComPtr<Unknown>&, const ComPtr<Unknown>&) { emit Changed(); });
        if (!subscription_.IsActive())
            eventsFailure_ = QStringLiteral("the energy saver's change event was refused");
    }

    bool IsOn() const override
    {
        if (!statics_)
            throw SystemSwitchError(failure_);
        std::int32_t status = 0;
        if (const Hresult result = statics_->get_EnergySaverStatus(&status); !Succeeded(result))
            throw SystemSwitchError(FailureText("EnergySaverStatus", result));
        // Any other status counts as off.
        return status == EnergySaverOn;
    }

    QString EventsFailure() const override { return eventsFailure_; }

private:
    ComPtr<PowerManagerStatics> statics_;
    EventSubscription subscription_;
    QString failure_, eventsFailure_;
};

// Takes a snapshot of the processes, so the ids tell who was running at that moment and one may
// have ended before it is used.
std::vector<DWORD> LiveCaptionsIds()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        throw SystemSwitchError(VorleQuib::Windows::SystemMessage(GetLastError()));
    std::vector<DWORD> ids;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (_wcsicmp(entry.szExeFile, L"LiveCaptions.exe") == 0)
            ids.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return ids;
}

// Carries the process id into the window enumeration and the window found back out; Window stays
// null when none matches.
struct MainWindowSearch {
    DWORD ProcessId = 0;
    HWND Window = nullptr;
};

BOOL CALLBACK FindMainWindow(HWND window, LPARAM parameter)
{
    auto& search = *reinterpret_cast<MainWindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // Owned windows, such as dialogs, and hidden ones are passed over, so the close request goes
    // to a visible top-level window. TRUE continues the enumeration, FALSE ends it at the first
    // match.
    if (owner != search.ProcessId || GetWindow(window, GW_OWNER) || !IsWindowVisible(window))
        return TRUE;
    search.Window = window;
    return FALSE;
}

} // namespace

std::unique_ptr<EnergySaverMonitor> EnergySaverMonitor::Create()
{
    return std::make_unique<PowerManagerEnergySaver>();
}

namespace SystemSwitches {

bool AirplaneModeOn()
{
    HKEY key = nullptr;
    // A key that is missing or cannot be opened is answered as off, not as an error.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                      L"SYSTEM\\CurrentControlSet\\Control\\RadioManagement\\SystemRadioState", 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    // Reads the key's unnamed default value. Type and size are checked below, so that only a
    // complete DWORD of 1 counts as on.
    const LSTATUS status =
        RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value && value == 1;
}

int LiveCaptionsProcesses()
{
    return int(LiveCaptionsIds().size());
}

void ToggleLiveCaptions()
{
    const std::vector<DWORD> running = LiveCaptionsIds();
    if (running.empty()) {
        if (const std::optional<QString> failure =
                ShellOpen::Open({QStringLiteral("LiveCaptions.exe"), {}, {}}))
            throw SystemSwitchError(*failure);
        return;
    }
    // Handles the copies one by one; a failure throws and leaves the rest untouched.
    for (const DWORD id : running) {
        MainWindowSearch search{id, nullptr};
        EnumWindows(&FindMainWindow, reinterpret_cast<LPARAM>(&search));
        // The message is only queued, so success means that the program was asked, not that it has
        // closed. If posting fails, the process is ended as well.
        if (search.Window && PostMessageW(search.Window, WM_CLOSE, 0, 0))
            continue;
        // No window to ask: the process is ended.
        const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, id);
        if (!process)
            throw SystemSwitchError(VorleQuib::Windows::SystemMessage(GetLastError()));
        const BOOL ended = TerminateProcess(process, 0);
        // Saved before CloseHandle, which could replace the error of the termination.
        const DWORD error = GetLastError();
        CloseHandle(process);
        if (!ended)
            throw SystemSwitchError(VorleQuib::Windows::SystemMessage(error));
    }
}

} // namespace SystemSwitches
} // namespace VorleQuib
