/*
 * Passes the target to ShellExecuteEx, which itself tells programs, documents, links and settings
 * pages apart, and turns a refusal into the system's message; the task manager goes the same way.
 */
#include "VorleQuib.Platform/Shell/ShellOpen.h"

#include "VorleQuib.Platform/Shell/Windows/SystemMessage.h"

#include <windows.h>

#include <shellapi.h>

namespace VorleQuib::ShellOpen {

std::optional<QString> Open(const ShellTarget& target)
{
    // These strings must outlive the call, as the structure holds bare pointers into them.
    const std::wstring file = target.File.toStdWString();
    const std::wstring parameters = target.Arguments.toStdWString();
    const std::wstring folder = target.WorkingFolder.value_or(QString()).toStdWString();

    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // The process handle is released at once: nothing waits for or watches what was started.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = file.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.lpDirectory = target.WorkingFolder ? folder.c_str() : nullptr;
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info))
        return VorleQuib::Windows::SystemMessage(GetLastError());
    // Success may come without a process, as when a running program takes the document.
    if (info.hProcess)
        CloseHandle(info.hProcess);
    return std::nullopt;
}

std::optional<QString> OpenTaskManager()
{
    return Open({QStringLiteral("taskmgr.exe"), {}, {}});
}

} // namespace VorleQuib::ShellOpen
