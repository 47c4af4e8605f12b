/*
 * Looks up a link-scheme key in the registry and finds the file name of the program whose window
 * is in front. Both functions report any failure as a plain false or empty string.
 */
#include "VorleQuib.Platform/ChatApp/ChatApp.h"

#include <windows.h>

#include <iterator>

namespace VorleQuib::ChatApp {

bool Installed()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L"whatsapp", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

QString ForegroundProgram()
{
    const HWND window = GetForegroundWindow();
    if (!window)
        return {};
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    if (id == 0)
        return {};
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!process)
        return {};
    wchar_t path[MAX_PATH * 4] = {};
    DWORD length = DWORD(std::size(path));
    QString name;
    if (QueryFullProcessImageNameW(process, 0, path, &length)) {
        const QString full = QString::fromWCharArray(path, int(length));
        // Without a backslash lastIndexOf gives -1, so mid(0) keeps everything; "C:\a\b.exe"
        // becomes "b.exe".
        name = full.mid(full.lastIndexOf('\\') + 1);
    }
    CloseHandle(process);
    return name;
}

} // namespace VorleQuib::ChatApp
