#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "support/Support.h"

#include <unistd.h>

using namespace VorleQuib;

// Windows has no permission bits that QFile can take away.

TEST(SettingsStore, NeverReplacesAFileThatCouldBeNeitherReadNorSetAside)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const TempFolder folder;
    const QString path = folder.Write("data/settings.json", R"({"generalSettings":{"demoMode":true}})");
    QFile::setPermissions(path, {});
    QFile::setPermissions(folder.Path("data"), QFile::ReadOwner | QFile::ExeOwner);

    const LogCapture log;
    const auto store = SettingsStore::Load(path);
    EXPECT_EQ(store->Root(), Json::Parse(R"({"generalSettings":{"layoutStyle":"pill"}})"));
    EXPECT_TRUE(log.Contains("settings: reading settings.json failed: "));
    EXPECT_TRUE(log.Contains("settings: setting the file aside failed: "));
    EXPECT_THROW(store->Save(), FileError);

    QFile::setPermissions(folder.Path("data"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(folder.Read("data/settings.json"), R"({"generalSettings":{"demoMode":true}})");
    // Once the folder can be written again, the old file goes aside before the new one is saved.
    store->Save();
    EXPECT_EQ(folder.Read("data/settings.json.bad"), R"({"generalSettings":{"demoMode":true}})");
}
