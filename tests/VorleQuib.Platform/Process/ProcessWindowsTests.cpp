/*
 * Windows side of the child helpers: starts the test program again and asks the system whether a
 * process has ended.
 */
#include "VorleQuib.Platform/Process/ChildHelpers.h"

#include <windows.h>

#include <string>

std::int64_t SpawnSleeper()
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    // Set in this process, because the new one is given no environment block and inherits this
    // one.
    SetEnvironmentVariableA(ChildModeVariable, "sleep");
    // CreateProcessW may write to its command line, so it needs a buffer that can be changed.
    std::wstring commandLine = L"\"" + std::wstring(path) + L"\"";
    STARTUPINFOW startup{.cb = sizeof(STARTUPINFOW)};
    PROCESS_INFORMATION information{};
    if (!CreateProcessW(path, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &information))
        return 0;
    CloseHandle(information.hThread);
    CloseHandle(information.hProcess);
    return information.dwProcessId;
}

bool IsRunning(std::int64_t id, bool)
{
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
    if (!process)
        return false;
    // A process handle becomes signalled when the process ends, so a zero wait that times out
    // means it still runs.
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}
