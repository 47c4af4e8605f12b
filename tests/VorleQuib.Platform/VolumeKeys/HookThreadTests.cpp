#include "VorleQuib.Platform/VolumeKeys/HookThread.h"

#include "support/Support.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace VorleQuib;

TEST(HookThread, AThreadThatIsReadyAfterItsOwnerGaveUpFindsItsSignalAlive)
{
    // The owner stops waiting long before the thread is ready, and is gone by then; the late set and the end
    // must touch only what the thread shares.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    {
        HookThread thread("VorleQuib late hook", [finished](const std::function<void()>& ready) {
            std::this_thread::sleep_for(300ms);
            ready();
            *finished = true;
        });
        EXPECT_FALSE(thread.WaitReady(20ms));
        thread.Join(10ms);
    }
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(WaitUntil([&] { return finished->load(); }, 5s));
}

TEST(HookThread, SaysWhenItIsReadyAndWhenItHasEnded)
{
    Signal stop;
    HookThread thread("VorleQuib hook", [&stop](const std::function<void()>& ready) {
        ready();
        stop.Wait(10s);
    });
    EXPECT_TRUE(thread.WaitReady(2s));
    EXPECT_FALSE(thread.HasEnded());
    stop.Set();
    thread.Join(2s);
    EXPECT_TRUE(thread.HasEnded());

    // A body that throws is logged and still counts as ready and ended.
    LogCapture log;
    HookThread failing("VorleQuib failing",
                       [](const std::function<void()>&) { throw std::runtime_error("no"); });
    EXPECT_TRUE(failing.WaitReady(2s));
    failing.Join(2s);
    EXPECT_TRUE(failing.HasEnded());
    EXPECT_TRUE(log.Contains("VorleQuib failing: thread failed: no"));
}
