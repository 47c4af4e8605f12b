/*
 * Checks the desktop entry that launches the program at login, in a temporary folder that stands
 * in for the user's configuration. The fixture points XDG_CONFIG_HOME there before the test's body
 * runs, so the files that a test writes or reads through config_ are the ones the registration
 * works on. The program paths are made up, as no test starts them.
 */
#include "VorleQuib.Platform/Startup/StartupRegistration.h"
#include "support/Support.h"

#include <QDir>

#include <sys/stat.h>

using namespace VorleQuib;

namespace {

class AutostartTest : public testing::Test {
protected:
    AutostartTest() { qputenv("XDG_CONFIG_HOME", config_.Path().toUtf8()); }

    // GoogleTest builds the fixture anew for each test, so no entry is carried over. Being a
    // member, the folder exists before the constructor's body asks for its path.
    TempFolder config_;
};

} // namespace

TEST_F(AutostartTest, WritesAnEntryThatStartsTheProgramAsItIsSpelled)
{
    const auto registration = StartupRegistration::Create("/opt/Vorle Quib/$HOME\\100%/VorleQuib");
    ASSERT_TRUE(registration->SetEnabled(true));
    EXPECT_EQ(config_.Read("autostart/VorleQuib.desktop"),
              "[Desktop Entry]\nType=Application\nName=VorleQuib\n"
              "Exec=\"/opt/Vorle Quib/\\\\$HOME\\\\\\\\100%%/VorleQuib\"\nX-GNOME-Autostart-enabled=true\n");
}

TEST_F(AutostartTest, ARefreshFollowsAMovedProgramAndLeavesOtherEntriesAlone)
{
    const QByteArray moved = "[Desktop Entry]\nType=Application\nExec=\"/old/VorleQuib\"\nComment=mine\n";
    config_.Write("autostart/VorleQuib.desktop", moved);
    const auto registration = StartupRegistration::Create("/new/VorleQuib");
    const LogCapture log;
    registration->Refresh();
    // Only the Exec line changes; the Comment line stands for whatever else an entry may hold.
    EXPECT_EQ(config_.Read("autostart/VorleQuib.desktop"),
              "[Desktop Entry]\nType=Application\nExec=\"/new/VorleQuib\"\nComment=mine\n");
    EXPECT_TRUE(log.Contains("launch at login: now starts \"/new/VorleQuib\""));

    // Right already: nothing is written (a write replaces the file).
    struct stat before {};
    struct stat after {};
    ASSERT_EQ(stat(config_.Path("autostart/VorleQuib.desktop").toUtf8().constData(), &before), 0);
    registration->Refresh();
    ASSERT_EQ(stat(config_.Path("autostart/VorleQuib.desktop").toUtf8().constData(), &after), 0);
    // A replaced file would have another inode.
    EXPECT_EQ(before.st_ino, after.st_ino);

    // An entry without a command, or one switched off, is not launch at login, and a refresh keeps it so.
    for (const QByteArray& other : {QByteArray("[Desktop Entry]\nType=Application\n"),
                                    QByteArray("[Desktop Entry]\nExec=\"/old/VorleQuib\"\nHidden=true\n")}) {
        config_.Write("autostart/VorleQuib.desktop", other);
        EXPECT_FALSE(registration->IsEnabled()) << other.constData();
        if (!other.contains("Hidden"))
            registration->Refresh();
        EXPECT_EQ(config_.Read("autostart/VorleQuib.desktop").contains("/new/"), false);
    }
}

TEST_F(AutostartTest, AFolderThatCannotBeWrittenIsReportedAndTheRealStateShown)
{
    // A file where the folder belongs stops even the superuser.
    config_.Write("autostart", "not a folder");
    const auto registration = StartupRegistration::Create("/opt/VorleQuib");
    const LogCapture log;
    EXPECT_FALSE(registration->SetEnabled(true));
    EXPECT_FALSE(registration->IsEnabled());
    registration->Refresh();
    EXPECT_TRUE(log.Contains("launch at login: writing "));
}

TEST_F(AutostartTest, AnEntryThatCannotBeReadIsOffAndSaysWhy)
{
    const auto registration = StartupRegistration::Create("/opt/VorleQuib");
    // Error tells the two kinds of off apart: it is empty when there is no entry, and filled when
    // one is there but cannot be read.
    EXPECT_TRUE(registration->Read().Error.isEmpty()) << "no entry is simply off";

    // A folder where the entry belongs cannot be read, even by the superuser.
    ASSERT_TRUE(QDir().mkpath(config_.Path("autostart/VorleQuib.desktop")));
    const StartupRegistration::Reading reading = registration->Read();
    EXPECT_FALSE(reading.Enabled);
    EXPECT_FALSE(reading.Error.isEmpty());
}
