/*
 * Looks up the test program's own process by id and by name, then asks about an id that no process
 * is expected to have, where each lookup has to come back empty.
 */
#include "VorleQuib.Platform/ProcessInfo/ProcessInfo.h"
#include "support/Support.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace VorleQuib;

TEST(ProcessInfo, DescribesAndFindsThisProcess)
{
    const auto own = std::int32_t(QCoreApplication::applicationPid());
    const auto path = ProcessInfo::ImagePath(own);
    ASSERT_TRUE(path);
    EXPECT_EQ(QFileInfo(*path).fileName().compare(QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                                                  Qt::CaseInsensitive),
              0)
        << *path;
    // The name without folder and without ".exe", on either system.
    EXPECT_EQ(ProcessInfo::Describe(own)->ProcessName, "Platform.ProcessInfo.Tests");
    // The capitals show that case does not matter. Other processes may share the name, so the list
    // only has to contain this one.
    const auto named = ProcessInfo::ProcessesNamed("PLATFORM.PROCESSINFO.TESTS");
    EXPECT_NE(std::find(named.begin(), named.end(), own), named.end());
    EXPECT_TRUE(ProcessInfo::StartTime(own));

    // Starts at zero, so a different value afterwards shows that the failed lookup filled it in.
    std::uint32_t error = 0;
    EXPECT_FALSE(ProcessInfo::ImagePath(0x7ffffff0, &error));
    EXPECT_NE(error, 0u);
    EXPECT_FALSE(ProcessInfo::StartTime(0x7ffffff0));
    EXPECT_FALSE(ProcessInfo::Describe(0x7ffffff0));
}
