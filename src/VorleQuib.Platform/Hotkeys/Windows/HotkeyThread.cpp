#include "VorleQuib.Platform/Hotkeys/Windows/HotkeyThread.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Diagnostics/WorkAudit.h"
#include "VorleQuib.Platform/ProcessStats/ProcessStats.h"

#include <windows.h>

namespace VorleQuib {

HotkeyThread::HotkeyThread(PressHandler pressed, std::chrono::milliseconds patience)
    : loop_(std::make_shared<Loop>()), ended_(loop_->Ended.get_future().share()), patience_(patience)
{
    loop_->Pressed = std::move(pressed);
    std::future<void> queueExists = loop_->Started.get_future();
    thread_ = std::thread([loop = loop_] {
        ProcessStats::NameCurrentThread("VorleQuib hotkeys");
        WorkAudit::NameThread();
        MSG message;
        // Creates the thread's message queue, so that what is posted to it from now on arrives.
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
        loop->ThreadId = GetCurrentThreadId();
        loop->Running = true;
        loop->Started.set_value();
        loop->Run();
    });
    queueExists.wait();
}

HotkeyThread::~HotkeyThread()
{
    Dispose();
}

void HotkeyThread::Loop::Run()
{
    MSG message;
    while (true) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0 || got == -1)
            break;
        if (message.message == WM_HOTKEY)
            Pressed(int(message.wParam));
        else if (message.message == WM_APP)
            Requests.Drain();
    }
    Running = false;
    Ended.set_value();
}

int HotkeyThread::Invoke(ThreadRequests::Work work, ThreadRequests::Undo undo)
{
    if (!loop_->Running)
        return -1;
    const auto request = loop_->Requests.Push(std::move(work), std::move(undo));
    std::optional<int> result;
    if (PostThreadMessageW(loop_->ThreadId, WM_APP, 0, 0))
        result = ThreadRequests::Await(*request, patience_);
    else
        ThreadRequests::Abandon(*request);
    if (!result) {
        Log::Info("hotkeys: the hotkey thread did not answer");
        return -1;
    }
    return *result;
}

int HotkeyThread::Register(int id, std::uint32_t modifiers, std::uint32_t virtualKey)
{
    return Invoke(
        [=] {
            SetLastError(0);
            if (RegisterHotKey(nullptr, id, modifiers, virtualKey))
                return 0;
            // A failure must never read as success, even when the system left no code.
            return std::max(int(GetLastError()), 1);
        },
        // Registered after the caller gave up: nobody would know to unregister it.
        [id](int result) {
            if (result == 0)
                UnregisterHotKey(nullptr, id);
        });
}

int HotkeyThread::Unregister(int id)
{
    return Invoke([id] { return UnregisterHotKey(nullptr, id) ? 0 : 1; });
}

bool HotkeyThread::Dispose()
{
    if (!thread_.joinable())
        return true;
    if (loop_->ThreadId != 0)
        PostThreadMessageW(loop_->ThreadId, WM_QUIT, 0, 0);
    if (ended_.wait_for(std::chrono::seconds(1)) == std::future_status::ready) {
        thread_.join();
        return true;
    }
    // Stuck in a request: it is left behind, holding only what it shares.
    loop_->Running = false;
    thread_.detach();
    return false;
}

} // namespace VorleQuib
