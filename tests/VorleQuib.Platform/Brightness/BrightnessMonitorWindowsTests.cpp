#include "VorleQuib.Platform/Brightness/BrightnessMonitor.h"

#include "support/Support.h"

#include <gtest/gtest.h>

using namespace VorleQuib;

// Wine may lack the notification or refuse it; either way the answer is a monitor or a reason, and ending a
// monitor stops its reports.
TEST(BrightnessMonitor, RegistersForTheNotificationOrSaysWhy)
{
    QString failure;
    auto monitor = BrightnessMonitor::Start([](std::uint32_t) {}, failure);
    if (!monitor) {
        EXPECT_FALSE(failure.isEmpty());
    }
    std::cout << "brightness notification: " << (monitor ? "registered" : failure.toStdString()) << "\n";
    monitor.reset();
}
