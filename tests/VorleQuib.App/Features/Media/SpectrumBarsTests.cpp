/*
 * Checks that the bars claim the shared spectrum only while they are wanted and in the tree, and
 * that a played tone lifts the matching bar. Sync acts on what SetWanted asked for, and leaving
 * the tree drops the claim. The spectrum service is a single instance shared with other tests, so
 * both ways out of the test remove the bars first.
 */
#include "VorleQuib.App/Features/Media/Spectrum/SpectrumService.h"
#include "VorleQuib.App/Features/Media/SpectrumBars.h"
#include "VorleQuib.App/Features/Media/Tone.h"
#include "VorleQuib.Ui/Fixtures.h"

#include "support/Support.h"

#include <gtest/gtest.h>

using namespace VorleQuib;

TEST(SpectrumBars, ShowAToneInTheThirdBarOnlyWhileWantedInTheTree)
{
    Testing::Room room;
    auto& bars = room.Root->Add<SpectrumBars>();
    room.Layout();
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(bars.BarHeight(i), 3) << "flat before any level, bar " << i;
    EXPECT_FALSE(bars.IsClaiming()) << "not wanted yet";

    bars.SetWanted(true);
    bars.Sync();
    EXPECT_TRUE(bars.IsClaiming());
    if (qEnvironmentVariableIsSet("WINEPREFIX") && SpectrumService::Instance().Unavailable()) {
        room.Root->Remove(bars);
        EXPECT_FALSE(bars.IsClaiming());
        GTEST_SKIP() << "Wine records no loopback";
    }

    // 700 Hz lies in the third band.
    const auto tone = Testing::PlayTone(700);
    // A tie goes to the lower index, so flat bars give 0 and silence cannot pass for the third
    // bar.
    const auto tallest = [&] {
        int best = 0;
        for (int i = 1; i < 6; ++i)
            if (bars.BarHeight(i) > bars.BarHeight(best))
                best = i;
        return best;
    };
    // An EXPECT, so that a failure still reaches the removal and the Dispose below.
    EXPECT_TRUE(WaitUntil([&] { return tallest() == 2 && bars.BarHeight(2) > 13; })) << bars.BarHeight(2);

    room.Root->Remove(bars);
    EXPECT_FALSE(bars.IsClaiming()) << "out of the tree, it lets the spectrum go";
    tone->Dispose();
}
