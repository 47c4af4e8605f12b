/*
 * Runs the brightness monitor on a made-up backlight folder, passed as the last argument, so that
 * no real panel is needed. One test follows the level at the start, then a rewritten level, then
 * silence once the monitor is gone. The other checks the refusal, and the reason given, when the
 * folder holds no device.
 */
#include "VorleQuib.Platform/Brightness/BrightnessMonitor.h"

#include "support/Support.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace VorleQuib;

namespace {

/// In place, as the kernel's files change.
void Overwrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

TEST(BrightnessMonitor, ReportsTheLevelAtTheStartAndEachChangeOfTheBacklight)
{
    const TempFolder backlight;
    backlight.Write("b-panel/max_brightness", "19200\n");
    backlight.Write("b-panel/brightness", "9600\n");
    backlight.Write("a-nothing/readme", "not a device\n");

    std::vector<std::uint32_t> reports;
    QString failure;
    auto monitor = BrightnessMonitor::Start([&](std::uint32_t percent) { reports.push_back(percent); }, failure,
                                            backlight.Path());
    ASSERT_TRUE(monitor) << failure;
    ASSERT_TRUE(WaitUntil([&] { return reports.size() == 1; }));
    EXPECT_EQ(reports.front(), 50u);

    // 14400 of 19200 is 75 percent. The wait allows extra reports before it, because truncating
    // and writing are two changes and the file is empty between them.
    Overwrite(backlight.Path("b-panel/brightness"), "14400\n");
    ASSERT_TRUE(WaitUntil([&] { return reports.size() >= 2 && reports.back() == 75; }));

    monitor.reset();
    Overwrite(backlight.Path("b-panel/brightness"), "0\n");
    RunPendingEvents();
    EXPECT_EQ(reports.back(), 75u) << "nothing after the end";
}

TEST(BrightnessMonitor, SaysWhatIsMissing)
{
    const TempFolder empty;
    QString failure;
    EXPECT_FALSE(BrightnessMonitor::Start([](std::uint32_t) {}, failure, empty.Path()));
    EXPECT_TRUE(failure.startsWith("no backlight in ")) << failure;
}
