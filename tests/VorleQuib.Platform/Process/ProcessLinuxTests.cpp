/*
 * Linux side of the child helpers: forks and re-executes the test program as the sleeper, and
 * reads process states from /proc.
 */
#include "VorleQuib.Platform/Process/ChildHelpers.h"

#include <QFile>

#include <cstdlib>
#include <unistd.h>

std::int64_t SpawnSleeper()
{
    const pid_t child = fork();
    if (child == 0) {
        setenv(ChildModeVariable, "sleep", 1);
        char* arguments[] = {const_cast<char*>("sleeper"), nullptr};
        execv("/proc/self/exe", arguments);
        // Reached only when execv fails; _exit leaves without running the exit handlers copied
        // from the parent.
        _exit(127);
    }
    return child;
}

bool IsRunning(std::int64_t id, bool zombieCounts)
{
    QFile stat("/proc/" + QString::number(id) + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The program name stands in parentheses and may itself contain one, so the state letter is
    // sought after the last.
    const QByteArray state = text.mid(text.lastIndexOf(')') + 2, 1);
    return !(zombieCounts && state == "Z");
}
