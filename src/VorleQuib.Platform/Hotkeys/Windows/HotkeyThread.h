#pragma once

#include "VorleQuib.Platform/Hotkeys/GlobalHotkeys.h"
#include "VorleQuib.Platform/Hotkeys/ThreadRequests.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace VorleQuib {

/// The thread that owns every hotkey registration of the program. Windows posts a registered chord's press to
/// the thread that registered it, and only that thread may unregister it, so this one runs a message loop of
/// its own and does the registration work that other threads hand it.
class HotkeyThread final : public GlobalHotkeys {
public:
    /// Returns once the thread's message queue exists, so that a request made at once is served.
    explicit HotkeyThread(PressHandler pressed, std::chrono::milliseconds patience = std::chrono::seconds(2));
    ~HotkeyThread() override;

    int Register(int id, std::uint32_t modifiers, std::uint32_t virtualKey) override;
    int Unregister(int id) override;

    /// `work`'s result as computed on the thread; -1 when the thread is gone, or did not answer within the
    /// patience. A request given up is skipped, or, when it was running, handed to `undo` with its result.
    int Invoke(ThreadRequests::Work work, ThreadRequests::Undo undo = {});

    /// Ends the loop, waiting for it a second at most; whether it ended.
    bool Dispose();

private:
    /// What the thread works with; shared with it, so that a thread left behind by Dispose outlives nothing.
    struct Loop {
        PressHandler Pressed;
        ThreadRequests Requests;
        std::atomic<unsigned long> ThreadId = 0;
        std::atomic<bool> Running = false;
        std::promise<void> Started;
        std::promise<void> Ended;

        void Run();
    };

    std::shared_ptr<Loop> loop_;
    std::shared_future<void> ended_;
    std::chrono::milliseconds patience_;
    std::thread thread_;
};

} // namespace VorleQuib
