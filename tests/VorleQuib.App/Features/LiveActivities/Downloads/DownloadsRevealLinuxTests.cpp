#include "VorleQuib.App/Features/LiveActivities/Downloads/DownloadsService.h"
#include "VorleQuib.App/Features/LiveActivities/SettingsStandIn.h"
#include "support/Support.h"

using namespace VorleQuib;

// The throw-away desktop has no file manager on its session bus, which is how a desktop without one looks.
TEST(DownloadsService, LogsAFileManagerThatCannotBeReachedAndStillTakesTheCardDown)
{
    TempFolder folder;
    Testing::SettingsStandIn settings;
    settings.Activities = settings.Activities.With(LiveActivity::FileDownloadResult, true);
    ActiveLiveActivities active;
    Stopwatch clock;
    DownloadsService service(
        active, settings, [&] { return clock.Elapsed().count(); }, folder.Path());
    service.Start();
    ASSERT_TRUE(WaitUntil([&] { return service.ScanCount() == 1; }));
    folder.Write("a.zip.part", "1");
    ASSERT_TRUE(WaitUntil([&] { return active.Active().contains(LiveActivity::FileDownloading); }));
    folder.Write("a.zip", "1");
    QFile::remove(folder.Path("a.zip.part"));
    ASSERT_TRUE(WaitUntil([&] { return service.Result().has_value(); }));

    LogCapture log;
    service.RevealResult();
    EXPECT_FALSE(service.Result());
    ASSERT_TRUE(WaitUntil([&] { return log.Contains("downloads: reveal failed: "); }));
}
