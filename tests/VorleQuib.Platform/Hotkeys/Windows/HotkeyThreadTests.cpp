#include "VorleQuib.Platform/Hotkeys/Windows/HotkeyThread.h"

#include "support/Support.h"

#include <windows.h>

#include <thread>

namespace VorleQuib {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t CtrlShift = MOD_NOREPEAT | MOD_CONTROL | MOD_SHIFT;

void Press(std::initializer_list<WORD> keys)
{
    std::vector<INPUT> inputs;
    for (const WORD key : keys)
        inputs.push_back({.type = INPUT_KEYBOARD, .ki = {.wVk = key}});
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
        inputs.push_back({.type = INPUT_KEYBOARD, .ki = {.wVk = *key, .dwFlags = KEYEVENTF_KEYUP}});
    ASSERT_EQ(SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
}

} // namespace

TEST(HotkeyThread, RegistersOnItsOwnThreadAndReportsPressesThere)
{
    std::atomic<int> pressed = 0;
    std::atomic<DWORD> pressThread = 0;
    HotkeyThread hotkeys([&](int id) {
        pressThread = GetCurrentThreadId();
        pressed = id;
    });
    // Served right after construction, on the thread of its own.
    const int worker = hotkeys.Invoke([] { return int(GetCurrentThreadId()); });
    EXPECT_GT(worker, 0);
    EXPECT_NE(DWORD(worker), GetCurrentThreadId());

    ASSERT_EQ(hotkeys.Register(1, CtrlShift, '1'), 0);
    Press({VK_CONTROL, VK_SHIFT, '1'});
    ASSERT_TRUE(WaitUntil([&] { return pressed != 0; }));
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(pressThread, DWORD(worker));

    // Another thread's registrations stand for another program's.
    HotkeyThread other([](int) {});
    EXPECT_EQ(other.Register(7, CtrlShift, '1'), GlobalHotkeys::AlreadyRegistered);
    EXPECT_EQ(hotkeys.Register(2, CtrlShift, '1'), GlobalHotkeys::AlreadyRegistered);

    EXPECT_EQ(hotkeys.Unregister(1), 0);
    EXPECT_EQ(hotkeys.Unregister(1), 1);
    EXPECT_EQ(other.Register(7, CtrlShift, '1'), 0);
}

TEST(HotkeyThread, SkipsARegistrationThatItsCallerGaveUp)
{
    const LogCapture log;
    HotkeyThread hotkeys([](int) {}, 100ms);
    ThreadSignal busy;
    ThreadSignal release;

    // The thread is stuck in one request; the next one times out while still queued. On a busy machine the
    // stuck request itself may be given up before the thread comes to it, so it is asked for until it runs; and
    // its caller, kept from running past its own patience, may find the answer already there once released.
    std::atomic<bool> running = false;
    int unanswered = 0;
    std::thread stuck([&] {
        while (!running) {
            const int answer = hotkeys.Invoke([&] {
                running = true;
                busy.Give();
                release.Wait();
                return 0;
            });
            EXPECT_TRUE(answer == -1 || (answer == 0 && running)) << answer;
            unanswered += answer == -1;
        }
    });
    busy.Wait();
    EXPECT_EQ(hotkeys.Register(3, CtrlShift, '3'), -1);
    release.Give();
    stuck.join();
    EXPECT_EQ(log.Count("hotkeys: the hotkey thread did not answer"), unanswered + 1);

    // The given-up registration never happened: another program can have the chord. Asked for until the
    // thread answers within its short patience, the request shows that the queue was served.
    EXPECT_TRUE(WaitUntil([&] { return hotkeys.Invoke([] { return 5; }) == 5; }));
    HotkeyThread other([](int) {});
    EXPECT_EQ(other.Register(3, CtrlShift, '3'), 0);
}

TEST(HotkeyThread, ReportsFailingWorkAndAnswersNothingOnceDisposed)
{
    const LogCapture log;
    HotkeyThread hotkeys([](int) {});
    EXPECT_EQ(hotkeys.Invoke([]() -> int { throw std::runtime_error("no registration"); }), -1);
    EXPECT_TRUE(log.Contains("hotkeys: thread work failed: no registration"));
    // Messages of no interest change nothing.
    const DWORD thread = DWORD(hotkeys.Invoke([] { return int(GetCurrentThreadId()); }));
    EXPECT_TRUE(PostThreadMessageW(thread, WM_USER + 5, 1, 2));
    EXPECT_EQ(hotkeys.Invoke([] { return 4; }), 4);

    EXPECT_TRUE(hotkeys.Dispose());
    EXPECT_TRUE(hotkeys.Dispose());
    EXPECT_EQ(hotkeys.Register(1, CtrlShift, '4'), -1);
    EXPECT_FALSE(log.Contains("did not answer"));
}

} // namespace VorleQuib
