// The program started as a user would: the self-test of the element tree.

#include "support/Journey.h"

using namespace VorleQuib;

TEST(Startup, ProbeChecksTheElementTreeWithoutAFailure)
{
    for (const double scale : {1.0, 1.5}) {
        Journey journey({.Arguments = {"--probe"}, .Scale = scale});
        ASSERT_TRUE(journey.WaitForLog("probe: ok: walk up finds a Slider by type from its thumb"))
            << journey.Log().join('\n').toStdString();
        journey.Screenshot(scale == 1 ? "probe-scale-1" : "probe-scale-1.5");
        ASSERT_TRUE(journey.WaitForLog("probe: done")) << journey.Log().join('\n').toStdString();
        const QStringList log = journey.Log();
        EXPECT_EQ(log.filter("probe: FAILED").size(), 0) << log.join('\n').toStdString();
        EXPECT_GE(log.filter("probe: ok: ").size(), 33) << log.join('\n').toStdString();
        EXPECT_TRUE(journey.IsRunning()) << "the program runs on after the probe";
    }
}
