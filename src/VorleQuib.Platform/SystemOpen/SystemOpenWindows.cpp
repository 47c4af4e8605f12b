/*
 * Leaves both requests to the Windows shell, which resolves a settings URI and a program name
 * alike; a refusal becomes an OpenError.
 */
#include "VorleQuib.Platform/SystemOpen/SystemOpen.h"

#include <windows.h>

#include <shellapi.h>

namespace VorleQuib {

namespace {

void Execute(const QString& target)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // The shell shows no error box of its own, as the failure is thrown instead.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    // Must live until the call returns, since lpFile points into it.
    const std::wstring file = target.toStdWString();
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info))
        throw OpenError(QStringLiteral("the shell cannot open %1 (error %2)").arg(target).arg(GetLastError()));
}

} // namespace

void SystemOpen::SettingsPage(const QString& uri)
{
    Execute(uri);
}

void SystemOpen::TaskManager()
{
    Execute(QStringLiteral("taskmgr.exe"));
}

} // namespace VorleQuib
