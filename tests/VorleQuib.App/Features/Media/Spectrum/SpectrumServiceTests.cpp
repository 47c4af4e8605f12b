#include "VorleQuib.App/Features/Media/Spectrum/SpectrumService.h"
#include "VorleQuib.App/Features/Media/Tone.h"

#include "support/Support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace VorleQuib;

TEST(SpectrumService, HearsATonePlayedToTheSpeakersInItsBandAndStopsWhenNoViewWantsIt)
{
    // 700 Hz, on the desktop's own output, for the loopback to hear.
    const auto tone = Testing::PlayTone(700);

    const LogCapture log;
    SpectrumService spectrum;
    int owner = 0;
    spectrum.Update(&owner, true);
    if (qEnvironmentVariableIsSet("WINEPREFIX") && spectrum.Unavailable()) {
        // Wine's sound driver has no loopback capture: the spectrum says so once and does not try again.
        spectrum.Update(&owner, true);
        EXPECT_EQ(log.Count("spectrum: cannot start loopback: "), 1) << log.Lines().join('\n');
        EXPECT_FALSE(spectrum.IsCapturing());
        tone->Dispose();
        GTEST_SKIP() << "Wine records no loopback";
    }
    ASSERT_FALSE(spectrum.Unavailable()) << log.Lines().join('\n');
    ASSERT_TRUE(spectrum.IsCapturing());
    const auto tallest = [&] {
        const SpectrumLevels& levels = spectrum.Levels();
        return std::size_t(std::max_element(levels.begin(), levels.end()) - levels.begin());
    };
    ASSERT_TRUE(WaitUntil([&] { return tallest() == 2 && spectrum.Levels()[2] > 0.5; }))
        << spectrum.Levels()[0] << " " << spectrum.Levels()[1] << " " << spectrum.Levels()[2];

    // The capture outlives its last owner by a moment, then stops; the levels fall away.
    spectrum.Update(&owner, false);
    EXPECT_TRUE(spectrum.IsCapturing());
    ASSERT_TRUE(WaitUntil([&] { return !spectrum.IsCapturing(); }));
    ASSERT_TRUE(WaitUntil([&] { return spectrum.Levels()[2] < 0.002; }));
    tone->Dispose();
}
