/*
 * Finds the window and program name of an agent's process through the Win32 API, types keys with
 * SendInput and plays the system's notification sound. MainWindow runs FindMain over the top-level
 * windows and gets the answer back in a Search. DisplayName goes from the process to its image
 * path and on to the description in that file's version resource. SendPaste and SendEnter share
 * Send, and nothing is kept between calls.
 */
#include "VorleQuib.Platform/AgentHost/AgentHostSystem.h"

#include <QDir>
#include <QProcess>

#include <windows.h>

#include <mmsystem.h>

#include <array>
#include <vector>

namespace VorleQuib::AgentHostSystem {
namespace {

// Carries the question to FindMain and the answer back. It lives on MainWindow's stack, which is
// enough because EnumWindows returns only after its last callback.
struct Search {
    DWORD ProcessId;
    HWND Found = nullptr;
};

// TRUE goes on to the next window, FALSE ends the enumeration.
BOOL CALLBACK FindMain(HWND window, LPARAM parameter)
{
    auto& search = *reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // Owned windows, such as dialogs, and hidden ones are passed over. The "::" picks the Win32
    // function; without it the name would mean this namespace's own IsWindowVisible.
    if (owner != search.ProcessId || GetWindow(window, GW_OWNER) != nullptr || !::IsWindowVisible(window))
        return TRUE;
    search.Found = window;
    return FALSE;
}

QString ImagePath(std::int32_t processId)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(processId));
    if (!process)
        return {};
    std::array<wchar_t, 32768> path{};
    // Goes in as the buffer's capacity and comes back as the length without the closing zero.
    DWORD size = DWORD(path.size());
    const bool read = QueryFullProcessImageNameW(process, 0, path.data(), &size);
    CloseHandle(process);
    return read ? QString::fromWCharArray(path.data(), int(size)) : QString();
}

// Sends all keys in one SendInput call, so that no other input can fall between them. Fewer
// accepted events than given count as a failure.
bool Send(std::initializer_list<std::pair<WORD, bool>> keys)
{
    std::vector<INPUT> inputs;
    for (const auto& [key, down] : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    return SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

} // namespace

std::uintptr_t MainWindow(std::int32_t processId)
{
    if (processId <= 0)
        return 0;
    Search search{DWORD(processId)};
    // The return value is of no use: it is also FALSE when FindMain stops at a match. Found stays
    // null when there was none.
    EnumWindows(&FindMain, reinterpret_cast<LPARAM>(&search));
    return reinterpret_cast<std::uintptr_t>(search.Found);
}

std::optional<QString> DisplayName(std::int32_t processId)
{
    const QString path = ImagePath(processId);
    if (path.isEmpty())
        return std::nullopt;
    const std::wstring file = path.toStdWString();
    DWORD ignored = 0;
    // Zero means that the file has no version information, so there is no name to show.
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0)
        return std::nullopt;
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data()))
        return std::nullopt;
    struct Translation {
        WORD Language;
        WORD CodePage;
    };
    // This pointer and text below point into data, which must outlive both.
    Translation* translations = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                        &length) ||
        length < sizeof(Translation))
        return std::nullopt;
    wchar_t key[64];
    // Descriptions are stored by language and code page in hexadecimal: 0x0409 and 0x04b0 give the
    // part 040904b0. The first translation listed is used.
    swprintf(key, 64, L"\\StringFileInfo\\%04x%04x\\FileDescription", translations[0].Language,
             translations[0].CodePage);
    wchar_t* text = nullptr;
    if (!VerQueryValueW(data.data(), key, reinterpret_cast<void**>(&text), &length) || !text || length == 0)
        return std::nullopt;
    const QString description = QString::fromWCharArray(text).trimmed();
    if (description.isEmpty())
        return std::nullopt;
    return description;
}

bool IsWindowVisible(std::int64_t window)
{
    return window != 0 && ::IsWindowVisible(reinterpret_cast<HWND>(window));
}

bool IsAlive(std::int32_t processId)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(processId));
    // An invalid parameter is how Windows reports an id without a process. Any other failure, such
    // as denied access, means that the process is there.
    if (!process)
        return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool read = GetExitCodeProcess(process, &code);
    CloseHandle(process);
    // An exit code that cannot be read counts as alive.
    return !read || code == STILL_ACTIVE;
}

bool IsSessionConsole(std::uintptr_t window, std::int64_t consoleWindow)
{
    // Unlike on Linux no parents are searched: the console window must be the window itself.
    if (window == 0 || std::int64_t(window) != consoleWindow)
        return false;
    wchar_t name[64] = {};
    const int length = GetClassNameW(reinterpret_cast<HWND>(window), name, 64);
    // The class of the classic console host's window; terminals with a window class of their own
    // give false. If the class name cannot be read, the text is empty and does not match.
    return QString::fromWCharArray(name, length) == QLatin1String("ConsoleWindowClass");
}

bool ModifierHeld()
{
    // Shift, Control and Alt have codes that cover both sides, while the Windows keys have only
    // one for each side. A negative state means that the key is down now.
    for (const int key : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN})
        if (GetAsyncKeyState(key) < 0)
            return true;
    return false;
}

bool SendPaste()
{
    return Send({{VK_CONTROL, true}, {'V', true}, {'V', false}, {VK_CONTROL, false}});
}

bool SendEnter()
{
    return Send({{VK_RETURN, true}, {VK_RETURN, false}});
}

bool PlayNotificationSound()
{
    // Returns without waiting for the sound to end. If the alias has no sound, nothing plays
    // instead of the default one.
    return PlaySoundW(L"SystemNotification", nullptr, SND_ALIAS | SND_ASYNC | SND_NODEFAULT);
}

std::optional<QString> OpenFolder(const QString& folder)
{
    // The folder goes to Explorer as its one argument; no shell reads it.
    if (!QProcess::startDetached(QStringLiteral("explorer.exe"), {QDir::toNativeSeparators(folder)}))
        return QStringLiteral("explorer.exe did not start");
    // Empty means that Explorer was started, not that it could show the folder.
    return std::nullopt;
}

} // namespace VorleQuib::AgentHostSystem
