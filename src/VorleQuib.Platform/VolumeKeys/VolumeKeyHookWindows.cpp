// A low-level keyboard hook on a thread of its own, whose procedure the system calls from inside that thread's
// message loop. Taking a key means returning 1 without passing it on, so neither the system's volume control
// nor its indicator ever sees it.

#include "VorleQuib.Platform/VolumeKeys/VolumeKeyHook.h"

#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Platform/VolumeKeys/HookThread.h"
#include "VorleQuib.Platform/Window/Desktop.h"

#include <windows.h>

#include <atomic>

namespace VorleQuib {
namespace {

constexpr int KeyboardHookType = 13;
constexpr DWORD InjectedFlag = 0x10;

/// What the UI thread and the hook thread share; it lives as long as either holds it.
struct Shared {
    VolumeKeyHook::Handler Handler;
    std::atomic<DWORD> ThreadId{0};
    std::atomic<bool> Hooked{false};
    std::atomic<bool> Stopping{false};
};

/// The hook procedure has no context of its own; each hook thread serves one hook.
thread_local Shared* current = nullptr;

bool IsDown(int key)
{
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

HookedKey::Kind KindOf(WPARAM message)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return HookedKey::Kind::Down;
    case WM_KEYUP:
    case WM_SYSKEYUP: return HookedKey::Kind::Up;
    default: return HookedKey::Kind::Other;
    }
}

LRESULT CALLBACK KeyProcedure(int code, WPARAM message, LPARAM data)
{
    if (code < 0 || !current)
        return CallNextHookEx(nullptr, code, message, data);
    const auto& record = *reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
    const DWORD key = record.vkCode;
    if (key != VK_VOLUME_MUTE && key != VK_VOLUME_DOWN && key != VK_VOLUME_UP)
        return CallNextHookEx(nullptr, code, message, data);
    const HookedKey hooked{.VirtualKey = key,
                           .Message = KindOf(message),
                           .Injected = (record.flags & InjectedFlag) != 0,
                           .Fine = IsDown(VK_SHIFT) && IsDown(VK_MENU)};
    // The system answers this from any thread.
    static const VolumeKeyHook::IsShown isShown = &Desktop::IsWindowVisible;
    try {
        if (current->Handler(hooked, isShown))
            return 1;
    } catch (const std::exception& error) {
        Log::Info("hud: volume key failed: {0}", error.what());
    }
    return CallNextHookEx(nullptr, code, message, data);
}

void RunHook(const std::shared_ptr<Shared>& shared, const std::function<void()>& ready)
{
    current = shared.get();
    MSG message;
    // Makes the thread's message queue, which the quit message is posted to.
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    shared->ThreadId = GetCurrentThreadId();
    const HHOOK hook = SetWindowsHookExW(KeyboardHookType, &KeyProcedure, GetModuleHandleW(nullptr), 0);
    if (!hook)
        Log::Info("hud: keyboard hook failed: {0}", qulonglong(GetLastError()));
    shared->Hooked = hook != nullptr;
    ready();
    if (!hook)
        return;
    // An owner that gave up waiting may have asked to stop before the queue's id was known.
    if (shared->Stopping) {
        UnhookWindowsHookEx(hook);
        shared->Hooked = false;
        return;
    }
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    UnhookWindowsHookEx(hook);
    shared->Hooked = false;
    current = nullptr;
}

class WindowsVolumeKeyHook final : public VolumeKeyHook {
public:
    explicit WindowsVolumeKeyHook(Handler handler)
    {
        shared_->Handler = std::move(handler);
        thread_ = std::make_unique<HookThread>(
            "VorleQuib volume keys",
            [shared = shared_](const std::function<void()>& ready) { RunHook(shared, ready); });
        thread_->WaitReady(2s);
    }

    ~WindowsVolumeKeyHook() override
    {
        shared_->Stopping = true;
        if (!thread_->HasEnded())
            PostThreadMessageW(shared_->ThreadId, WM_QUIT, 0, 0);
        thread_->Join(1s);
    }

    bool IsHooked() const override { return shared_->Hooked; }
    bool HasEnded() const override { return thread_->HasEnded(); }
    /// Each key asks whether it may be taken, so nothing needs to be watched.
    void Watch(std::vector<std::uintptr_t>) override {}

private:
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::unique_ptr<HookThread> thread_;
};

} // namespace

std::unique_ptr<VolumeKeyHook> VolumeKeyHook::Start(Handler handler, MayTake)
{
    // Each key asks the handler, which asks whether it may take it: a hook, unlike a grab, can pass a key on.
    return std::make_unique<WindowsVolumeKeyHook>(std::move(handler));
}

} // namespace VorleQuib
