#include "VorleQuib.App/Diagnostics/WinRTTypeProbe.h"

#include "support/Support.h"

namespace VorleQuib {
namespace {

TEST(WinRTTypeProbe, EveryCheckOfTheElementTreePassesAndTheWindowCloses)
{
    LogCapture log;
    WinRTTypeProbe::Run();
    ASSERT_TRUE(WaitUntil([&] { return log.Contains("probe: done"); }));
    EXPECT_EQ(log.Count("probe: FAILED: "), 0) << log.Lines().join('\n').toStdString();
    // Eighteen checks on the kept tree and seventeen on the cold one; the two focus checks may be skipped.
    EXPECT_EQ(log.Count("probe: ok: ") + log.Count("probe: skipped: "), 35)
        << log.Lines().join('\n').toStdString();
    RunPendingEvents();
}

} // namespace
} // namespace VorleQuib
