#include "VorleQuib.Platform/VolumeKeys/VolumeKeyHook.h"

#include "support/Support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>

using namespace VorleQuib;

namespace {

void Send(WORD key, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
}

} // namespace

// Wine's hooks see keys that SendInput makes, which are marked injected; keys typed on the X server reach only
// Wine's own focused windows, so a typed volume key is not tried here.
TEST(VolumeKeyHook, SeesInjectedVolumeKeysOnItsOwnThreadAndEndsWithinASecond)
{
    std::atomic<int> downs = 0, ups = 0, injected = 0;
    std::atomic<DWORD> thread = 0;
    auto hook = VolumeKeyHook::Start(
        [&](const HookedKey& key, const VolumeKeyHook::IsShown&) {
            thread = GetCurrentThreadId();
            (key.Message == HookedKey::Kind::Down ? downs : ups)++;
            injected += key.Injected ? 1 : 0;
            return false;
        },
        [](const VolumeKeyHook::IsShown&) { return true; });
    ASSERT_TRUE(hook->IsHooked());
    Send(VK_VOLUME_UP, false);
    Send(VK_VOLUME_UP, true);
    ASSERT_TRUE(WaitUntil([&] { return downs == 1 && ups == 1; }, 10s));
    EXPECT_EQ(injected, 2);
    EXPECT_NE(thread, GetCurrentThreadId());

    const Stopwatch ending;
    hook.reset();
    EXPECT_LT(ending.Elapsed(), 1s);
}
