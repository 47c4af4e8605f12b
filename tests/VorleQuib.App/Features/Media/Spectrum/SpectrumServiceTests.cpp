#include "VorleQuib.App/Features/Media/Spectrum/SpectrumService.h"
#include "VorleQuib.App/Features/Media/Tone.h"

#include "VorleQuib.Core/Basics/Background.h"

#include "support/Support.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cmath>
#include <numbers>

using namespace VorleQuib;

namespace {

/// The threads of this process whose name starts with `prefix`, as the system keeps it (15 bytes on Linux).
int ThreadsNamed(const QString& prefix)
{
    int count = 0;
    for (const QString& id : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name("/proc/self/task/" + id + "/comm");
        if (name.open(QIODevice::ReadOnly) && QString::fromUtf8(name.readAll()).startsWith(prefix))
            ++count;
    }
    return count;
}

} // namespace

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

TEST(SpectrumService, StoppingForQuitEndsTheCaptureThreadThatAViewLetGoOfAndStartsNoOther)
{
    // No other capture is running or ending: the shared one, which other tests use, has let go of its own.
    ASSERT_TRUE(WaitUntil([] { return !SpectrumService::Instance().IsCapturing(); }));
    ASSERT_TRUE(Background::Drain(10s));

    const auto tone = Testing::PlayTone(700);
    SpectrumService spectrum;
    int owner = 0;
    spectrum.Update(&owner, true);
    if (qEnvironmentVariableIsSet("WINEPREFIX") && spectrum.Unavailable()) {
        tone->Dispose();
        GTEST_SKIP() << "Wine records no loopback";
    }
    ASSERT_TRUE(spectrum.IsCapturing());
    // Once it delivers, its thread is there, and so is any thread that it started and that took its name.
    ASSERT_TRUE(WaitUntil([&] { return spectrum.Levels()[2] > 0.1; }));
    const int withCapture = ThreadsNamed("VorleQuib loop");
    ASSERT_GE(withCapture, 1);

    // Quitting: the view lets go, and the lingering capture would outlast the program's last turn.
    spectrum.Update(&owner, false);
    spectrum.Stop();
    EXPECT_FALSE(spectrum.IsCapturing());
    ASSERT_TRUE(Background::Drain(10s));
    EXPECT_EQ(ThreadsNamed("VorleQuib loop"), withCapture - 1);

    spectrum.Update(&owner, true);
    EXPECT_FALSE(spectrum.IsCapturing()) << "a view that comes back as the windows go starts nothing";
    tone->Dispose();
}
