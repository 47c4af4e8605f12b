/*
 * Starts wt.exe through the Windows shell, falls back to the given shell program in the same
 * folder, and returns the system's text for the second failure when neither starts.
 */
#include "VorleQuib.Platform/PseudoConsole/TerminalWindow.h"

#include <windows.h>

#include <shellapi.h>

namespace VorleQuib::TerminalWindow {
namespace {

bool Execute(const QString& file, const QString& parameters, const QString& folder)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // The no-UI flag keeps a failed first attempt silent, so the fallback follows without an error
    // box. The other flag hands over a process handle, which has to be closed here.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = reinterpret_cast<LPCWSTR>(file.utf16());
    info.lpParameters = parameters.isEmpty() ? nullptr : reinterpret_cast<LPCWSTR>(parameters.utf16());
    info.lpDirectory = reinterpret_cast<LPCWSTR>(folder.utf16());
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info))
        return false;
    if (info.hProcess)
        CloseHandle(info.hProcess);
    return true;
}

} // namespace

QString Open(const QString& folder, const QString& appArguments, const QString& shell)
{
    if (Execute(QStringLiteral("wt.exe"), appArguments, folder))
        return {};
    if (Execute(shell, {}, folder))
        return {};
    wchar_t* text = nullptr;
    // Read before FormatMessageW, which may overwrite it; it tells of the shell's attempt, not of
    // wt.exe.
    const DWORD error = GetLastError();
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    QString message = text ? QString::fromWCharArray(text).trimmed() : QStringLiteral("error %1").arg(error);
    LocalFree(text);
    return message;
}

} // namespace VorleQuib::TerminalWindow
