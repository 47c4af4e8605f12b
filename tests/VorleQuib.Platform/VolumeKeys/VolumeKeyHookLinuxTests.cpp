#include "VorleQuib.Platform/VolumeKeys/VolumeKeyHook.h"

#include "support/Support.h"
#include "support/XTestKeys.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace VorleQuib;
using namespace VorleQuib::XTestKeys;

namespace {

struct Seen {
    std::mutex Lock;
    std::vector<HookedKey> Keys;

    std::size_t Count()
    {
        const std::lock_guard guard(Lock);
        return Keys.size();
    }
};

} // namespace

TEST(VolumeKeyHook, TakesTheVolumeKeysOnlyWhileAWatchedWindowShowsAndSleepsInBetween)
{
    Seen seen;
    StandInWindow overlay;
    std::atomic<int> questions = 0;
    auto hook = VolumeKeyHook::Start(
        [&](const HookedKey& key, const VolumeKeyHook::IsShown& isShown) {
            const std::lock_guard guard(seen.Lock);
            seen.Keys.push_back(key);
            return isShown(overlay.Handle());
        },
        [&](const VolumeKeyHook::IsShown& isShown) {
            ++questions;
            return isShown(overlay.Handle());
        });
    ASSERT_TRUE(hook->IsHooked());
    hook->Watch({overlay.Handle()});
    EXPECT_TRUE(IsFree(VolumeUp)) << "nothing shows yet";
    // Past the time a newly watched window is given to reach the screen, nothing is asked until it does. The
    // hook asks four times a second until then, and a loaded machine may take longer to get there, so a quiet
    // second counts and the hook has the usual patience to reach one.
    const auto quietForASecond = [&] {
        const int asked = questions;
        std::this_thread::sleep_for(1s);
        return questions == asked;
    };
    bool quiet = false;
    for (const Stopwatch waiting; !quiet && waiting.Elapsed() < 20s;)
        quiet = quietForASecond();
    EXPECT_TRUE(quiet) << "asked while nothing happened";
    overlay.Show(true);
    ASSERT_TRUE(WaitUntil([] { return !IsFree(VolumeUp); }));

    Type({VolumeUp});
    ASSERT_TRUE(WaitUntil([&] { return seen.Count() == 2; })) << seen.Count();
    Type({Mute});
    ASSERT_TRUE(WaitUntil([&] { return seen.Count() == 4; })) << seen.Count();
    Type({Shift, Alt, VolumeDown});
    ASSERT_TRUE(WaitUntil([&] { return seen.Count() == 6; })) << seen.Count();
    {
        const std::lock_guard guard(seen.Lock);
        EXPECT_EQ(seen.Keys[0].VirtualKey, 0xAFu);
        EXPECT_EQ(seen.Keys[0].Message, HookedKey::Kind::Down);
        EXPECT_EQ(seen.Keys[1].Message, HookedKey::Kind::Up);
        EXPECT_FALSE(seen.Keys[0].Fine);
        EXPECT_EQ(seen.Keys[2].VirtualKey, 0xADu);
        EXPECT_FALSE(seen.Keys[2].Injected);
        EXPECT_EQ(seen.Keys[4].VirtualKey, 0xAEu);
        EXPECT_TRUE(seen.Keys[4].Fine);
    }

    // While no overlay shows, the keys are the desktop's.
    overlay.Show(false);
    ASSERT_TRUE(WaitUntil([] { return IsFree(VolumeUp); }));
    Type({VolumeUp});
    overlay.Show(true);
    ASSERT_TRUE(WaitUntil([] { return !IsFree(VolumeUp); }));
    EXPECT_EQ(seen.Count(), 6u);
    // A window no longer watched is not followed.
    hook->Watch({});
    std::this_thread::sleep_for(2.5s);
    overlay.Show(false);
    std::this_thread::sleep_for(0.5s);
    EXPECT_FALSE(IsFree(VolumeUp)) << "followed a window that is not watched";

    const Stopwatch ending;
    hook.reset();
    EXPECT_LT(ending.Elapsed(), 1s);
    EXPECT_TRUE(IsFree(VolumeUp)) << "the keys go back at once";
}

TEST(VolumeKeyHook, SendsARefusedPressOnForTheDesktop)
{
    std::atomic<int> presses = 0;
    auto hook = VolumeKeyHook::Start(
        [&](const HookedKey& key, const VolumeKeyHook::IsShown&) {
            if (key.Message == HookedKey::Kind::Down)
                ++presses;
            return false;
        },
        [](const VolumeKeyHook::IsShown&) { return true; });
    ASSERT_TRUE(WaitUntil([] { return !IsFree(VolumeUp); }));
    Type({VolumeUp});
    ASSERT_TRUE(WaitUntil([&] { return presses == 1; }));
    // The press went on through the server, and the hook takes the keys again afterwards.
    ASSERT_TRUE(WaitUntil([] { return !IsFree(VolumeUp); }));
    EXPECT_EQ(presses, 1) << "the press sent on is not caught again";
}
