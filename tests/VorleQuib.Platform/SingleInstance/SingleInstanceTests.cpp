#include "VorleQuib.Platform/SingleInstance/SingleInstance.h"

#include "support/Support.h"

#include <thread>

namespace VorleQuib {
namespace {

// Both systems tie the claim to the process; within one process a second claim on another thread (the mutex) or
// another descriptor (the lock) still meets the first.
TEST(SingleInstance, SecondClaimWaitsUntilTheFirstLetsGo)
{
    auto first = SingleInstance::Claim();
    ASSERT_TRUE(first->IsFirst());

    std::unique_ptr<SingleInstance> second;
    bool waited = false, tookIt = false;
    // The first lets go only once the second has claimed and given up waiting, however late its thread runs.
    ThreadSignal gaveUp;
    std::thread other([&] {
        second = SingleInstance::Claim();
        waited = !second->IsFirst() && !second->WaitForPrevious(0.2s);
        gaveUp.Give();
        tookIt = second->WaitForPrevious(10s);
        second->Release();
        second.reset();
    });
    gaveUp.Wait();
    first->Release();
    other.join();
    EXPECT_TRUE(waited) << "a held claim is not taken within the patience";
    EXPECT_TRUE(tookIt) << "a released claim is taken by the one that waits";
}

} // namespace
} // namespace VorleQuib
