#include "ProcessWait.h"

#include <windows.h>

namespace VorleQuib {

bool WaitForProcessEnd(std::int64_t processId, std::chrono::milliseconds limit)
{
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(processId));
    if (!process)
        return true;
    const DWORD result = WaitForSingleObject(process, DWORD(limit.count()));
    CloseHandle(process);
    return result != WAIT_TIMEOUT;
}

} // namespace VorleQuib
