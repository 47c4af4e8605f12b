/*
 * Takes launch at login through off, on and off again in the running system's own store, with the
 * test program as the command. It switches off first, so that an entry left from before cannot
 * pass for one that the refresh made.
 */
#include "VorleQuib.Platform/Startup/StartupRegistration.h"
#include "support/Support.h"

#include <QCoreApplication>

using namespace VorleQuib;

TEST(StartupRegistration, SwitchesOnAndOffAndARefreshNeverSwitchesOn)
{
    const TempFolder config;
    qputenv("XDG_CONFIG_HOME", config.Path().toUtf8());
    const auto registration = StartupRegistration::Create(QCoreApplication::applicationFilePath());
    ASSERT_TRUE(registration->SetEnabled(false));

    registration->Refresh();
    EXPECT_FALSE(registration->IsEnabled());
    EXPECT_TRUE(registration->SetEnabled(true));
    EXPECT_TRUE(registration->IsEnabled());
    registration->Refresh();
    EXPECT_TRUE(registration->IsEnabled());
    EXPECT_TRUE(registration->SetEnabled(false));
    EXPECT_FALSE(registration->IsEnabled());
    // Removing what is not there is no failure.
    EXPECT_TRUE(registration->SetEnabled(false));
}
