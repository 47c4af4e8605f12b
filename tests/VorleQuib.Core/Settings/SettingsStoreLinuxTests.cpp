#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "support/Support.h"

using namespace VorleQuib;

// A file of the kernel's can be read but is no JSON, and no one, the superuser included, can move or replace
// it.

TEST(SettingsStore, NeverReplacesAFileThatCouldBeNeitherReadNorSetAside)
{
    const QString path = "/proc/version";
    const QByteArray before = Files::Read(path).value();
    const LogCapture log;
    const auto store = SettingsStore::Load(path);
    EXPECT_EQ(store->Root(), Json::Parse(R"({"generalSettings":{"layoutStyle":"pill"}})"));
    EXPECT_TRUE(log.Contains("settings: reading version failed: "));
    EXPECT_TRUE(log.Contains("settings: setting the file aside failed: "));

    store->Set("generalSettings", GeneralSettings{.DemoMode = true});
    EXPECT_THROW(store->Save(), FileError);
    EXPECT_EQ(Files::Read(path).value(), before);
}
