#include "VorleQuib.Platform/StackTrace/StackTrace.h"
#include "support/Support.h"

#include <stdexcept>

namespace VorleQuib {
namespace {

[[gnu::noinline]] void ThrowFromDeepDown(int depth)
{
    if (depth == 0)
        throw std::runtime_error("deep down");
    ThrowFromDeepDown(depth - 1);
    // Keeps the call from becoming a jump, so that every level is a frame.
    asm volatile("");
}

} // namespace

TEST(StackTrace, AFailureCaughtFarAwayTellsWhereItWasThrown)
{
    try {
        ThrowFromDeepDown(3);
        FAIL() << "nothing thrown";
    } catch (const std::exception& error) {
        const QString trace = StackTrace::Of(error);
        EXPECT_TRUE(trace.startsWith("\n   at Platform.StackTrace.Tests")) << trace;
        // The four levels of the throwing function and this test are all there, in this program, the thrower
        // first.
        EXPECT_GE(trace.count("\n   at Platform.StackTrace.Tests"), 5) << trace;
        // A later throw, caught on the way, leaves the first one's frames in place.
        try {
            throw std::logic_error("another");
        } catch (const std::exception& other) {
            EXPECT_FALSE(StackTrace::Of(other).isEmpty());
        }
        EXPECT_EQ(StackTrace::Of(error), trace);
    }
    const std::runtime_error never("never thrown");
    EXPECT_EQ(StackTrace::Of(never), "");
    EXPECT_GE(StackTrace::Here().count("\n   at "), 2);
}

} // namespace VorleQuib
