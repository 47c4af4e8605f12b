/*
 * Switches the standard streams to binary and passes console control events to the stored
 * callback.
 */
#include "chat-bridge/Program/ProgramSystem.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace VorleQuib::ChatBridge::ProgramSystem {

namespace {

std::function<void()> onStop;

BOOL WINAPI OnConsoleControl(DWORD)
{
    onStop();
    return TRUE;
}

} // namespace

void UseLineFeeds()
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

void WatchStopRequests(std::function<void()> stop)
{
    // The callback must be in place before the handler is registered, since Windows may call it
    // from another thread at once.
    onStop = std::move(stop);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

QString RuntimeName()
{
    return QStringLiteral("node.exe");
}

} // namespace VorleQuib::ChatBridge::ProgramSystem
