#include "ProcessWait.h"

#include <cerrno>
#include <signal.h>
#include <thread>

namespace VorleQuib {

bool WaitForProcessEnd(std::int64_t processId, std::chrono::milliseconds limit)
{
    // Not our child, so it cannot be waited for: poll until the identifier no longer names a process.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (processId > 0 && (kill(pid_t(processId), 0) == 0 || errno == EPERM)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

} // namespace VorleQuib
