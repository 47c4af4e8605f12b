#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Platform/AgentHost/AgentHostSystem.h"
#include "support/NullSinkEar.h"
#include "support/OpusencNote.h"
#include "support/Support.h"

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

/// Points the desktop's data folders at `folder` while it lives.
class DataFolders {
public:
    explicit DataFolders(const QString& folder)
    {
        qputenv("XDG_DATA_HOME", (folder + "/home").toUtf8());
        qputenv("XDG_DATA_DIRS", folder.toUtf8());
    }
    ~DataFolders()
    {
        qputenv("XDG_DATA_HOME", home_);
        qputenv("XDG_DATA_DIRS", dirs_);
    }

private:
    QByteArray home_ = qgetenv("XDG_DATA_HOME");
    QByteArray dirs_ = qgetenv("XDG_DATA_DIRS");
};

} // namespace

TEST(NotificationSound, PlaysTheSoundThemesMessageSound)
{
    TempFolder data;
    data.Write("sounds/freedesktop/index.theme", "[Sound Theme]\nName=Default\nDirectories=stereo\n");
    data.Write("sounds/freedesktop/stereo/message-new-instant.oga", OpusencNote());
    const DataFolders folders(data.Path());
    NullSinkEar heard;
    ASSERT_TRUE(AgentHostSystem::PlayNotificationSound());
    // The note's tone is at an eighth of full scale.
    EXPECT_TRUE(WaitUntil([&] { return heard.Loudest() > 0.08f; })) << heard.Loudest();
}

// A theme without the sound is no failure: nothing plays and nothing is logged.
TEST(NotificationSound, IsQuietWhenTheThemeHasNoSound)
{
    TempFolder data;
    data.Write("sounds/freedesktop/index.theme", "[Sound Theme]\nDirectories=stereo\n");
    const DataFolders folders(data.Path());
    const LogCapture log;
    const std::int64_t before = Background::CompletedCount();
    EXPECT_TRUE(AgentHostSystem::PlayNotificationSound());
    EXPECT_TRUE(WaitUntil([&] { return Background::CompletedCount() > before; }));
    RunPendingEvents();
    EXPECT_FALSE(log.Contains("sound:"));
}
