/*
 * Hands stop requests from signal handlers to an ordinary thread through a pipe. The pipe has to
 * exist before the handlers are installed, as OnSignal writes to it; the detached thread then
 * calls the callback once for each byte.
 */
#include "chat-bridge/Program/ProgramSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace VorleQuib::ChatBridge::ProgramSystem {

namespace {

// The handler only wakes the watcher, which may take locks.
int signalPipe[2] = {-1, -1};

extern "C" void OnSignal(int)
{
    // The signal may interrupt code that is about to read errno, so write must not change it.
    const int saved = errno;
    const char byte = 0;
    [[maybe_unused]] const auto written = write(signalPipe[1], &byte, 1);
    errno = saved;
}

extern "C" void EndOnSignal(int)
{
    std::_Exit(0);
}

} // namespace

void UseLineFeeds() {}

void WatchStopRequests(std::function<void()> stop)
{
    if (pipe2(signalPipe, O_CLOEXEC) != 0) {
        std::signal(SIGINT, EndOnSignal);
        std::signal(SIGTERM, EndOnSignal);
        return;
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::thread([stop = std::move(stop)] {
        for (;;) {
            char byte = 0;
            const auto got = read(signalPipe[0], &byte, 1);
            // An interrupted read is tried again; other errors end the watcher.
            if (got == 1)
                stop();
            else if (got == 0 || errno != EINTR)
                return;
        }
    }).detach();
}

QString RuntimeName()
{
    return QStringLiteral("node");
}

} // namespace VorleQuib::ChatBridge::ProgramSystem
