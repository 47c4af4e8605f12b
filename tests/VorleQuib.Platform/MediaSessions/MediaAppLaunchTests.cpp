/*
 * Checks that an app id becomes a shell argument only if no character could alter the command, and
 * that process names come only from executables.
 */
#include "VorleQuib.Platform/MediaSessions/MediaAppLaunch.h"

#include <gtest/gtest.h>

using namespace VorleQuib;

TEST(MediaAppLaunch, RefusesIdsThatCouldChangeTheCommand)
{
    EXPECT_EQ(MediaAppLaunch::AppsFolderArgument("Vendor.Player_1a2b!App"),
              QString("shell:AppsFolder\\Vendor.Player_1a2b!App"));
    // Empty, a quote, a comma and control characters: each gives no argument at all rather than a
    // cleaned one.
    for (const char* id : {"", "a\" /c calc", "a,b", "a\nb", "a\tb"})
        EXPECT_EQ(MediaAppLaunch::AppsFolderArgument(id), std::nullopt) << id;
    // Folder and extension are dropped, whatever the extension's letter case.
    EXPECT_EQ(MediaAppLaunch::ProcessName("C:\\Apps\\Player.EXE"), QString("Player"));
    EXPECT_EQ(MediaAppLaunch::ProcessName("Vendor.Player!App"), std::nullopt);
}
