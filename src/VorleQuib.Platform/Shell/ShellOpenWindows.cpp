#include "VorleQuib.Platform/Shell/ShellOpen.h"

#include <windows.h>

#include <shellapi.h>

namespace VorleQuib::ShellOpen {

namespace {

QString SystemMessage(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString message =
        length ? QString::fromWCharArray(text, int(length)).trimmed() : QStringLiteral("error %1").arg(code);
    if (text)
        LocalFree(text);
    return message;
}

} // namespace

std::optional<QString> Open(const ShellTarget& target)
{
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
        return SystemMessage(GetLastError());
    if (info.hProcess)
        CloseHandle(info.hProcess);
    return std::nullopt;
}

} // namespace VorleQuib::ShellOpen
