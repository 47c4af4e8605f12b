#include "VorleQuib.App/Features/LiveActivities/Downloads/DownloadsService.h"
#include "VorleQuib.App/Features/LiveActivities/SettingsStandIn.h"
#include "VorleQuib.Core/Tray/PathRules.h"
#include "support/Support.h"

#include <QFile>
#include <QProcess>

using namespace VorleQuib;
using Testing::SettingsStandIn;

namespace {

struct Fixture {
    Fixture()
    {
        settings.Activities = settings.Activities.With(LiveActivity::FileDownloadResult, true);
        service = std::make_unique<DownloadsService>(
            active, settings, [this] { return clock.Elapsed().count(); }, folder.Path());
        QObject::connect(service.get(), &DownloadsService::Changed, [this] { ++changes; });
    }

    void Grow(const QString& name, int bytes) const
    {
        QFile file(folder.Path(name));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(QByteArray(bytes, 'x'));
    }

    bool Shows(LiveActivity activity) const { return active.Active().contains(activity); }
    /// Waits until a listing after this moment has been applied.
    [[nodiscard]] bool Rescanned()
    {
        const int seen = service->ScanCount();
        return WaitUntil([&] { return service->ScanCount() > seen; });
    }

    TempFolder folder;
    SettingsStandIn settings;
    ActiveLiveActivities active;
    Stopwatch clock;
    std::unique_ptr<DownloadsService> service;
    int changes = 0;
};

} // namespace

TEST(DownloadsService, ShowsADownloadOnlyOnceItGrowsAndThenTheFileItBecame)
{
    Fixture fixture;
    fixture.folder.Write("report.pdf.crdownload", QByteArray(1000, 'x'));
    fixture.folder.Write("old.txt", "kept");
    fixture.service->Start();
    ASSERT_TRUE(fixture.service->IsMonitoring());
    ASSERT_TRUE(WaitUntil([&] { return fixture.service->ScanCount() == 1; }));
    EXPECT_FALSE(fixture.Shows(LiveActivity::FileDownloading));

    // Half done when monitoring began: a download from the moment it grows.
    fixture.Grow("report.pdf.crdownload", 5000);
    ASSERT_TRUE(WaitUntil([&] { return fixture.Shows(LiveActivity::FileDownloading); }));
    EXPECT_EQ(fixture.service->Tracker().BytesSoFar(), 6000);

    // The browser gives the file its name.
    ASSERT_TRUE(QFile::rename(fixture.folder.Path("report.pdf.crdownload"), fixture.folder.Path("report.pdf")));
    ASSERT_TRUE(WaitUntil([&] { return fixture.service->Result().has_value(); }));
    EXPECT_FALSE(fixture.Shows(LiveActivity::FileDownloading));
    EXPECT_TRUE(fixture.Shows(LiveActivity::FileDownloadResult));
    const DownloadResult& result = *fixture.service->Result();
    EXPECT_EQ(result.FileName, "report.pdf");
    EXPECT_EQ(result.FilePath, fixture.folder.Path("report.pdf"));
    EXPECT_EQ(result.Size, 6000);
    EXPECT_EQ(result.Count, 1);
    EXPECT_EQ(result.FolderName, QFileInfo(fixture.folder.Path()).fileName());

    // The card goes by itself after three seconds.
    ASSERT_TRUE(WaitUntil([&] { return !fixture.service->Result(); }, 6s));
    EXPECT_FALSE(fixture.Shows(LiveActivity::FileDownloadResult));
}

TEST(DownloadsService, FinishesWithoutACardWhenAskedAndStopsAtOnceWhenSwitchedOff)
{
    Fixture fixture;
    fixture.settings.DownloadOptions.ShowsCompletionCard = false;
    fixture.service->Start();
    ASSERT_TRUE(WaitUntil([&] { return fixture.service->ScanCount() == 1; }));
    fixture.folder.Write("a.zip.part", "12345");
    ASSERT_TRUE(WaitUntil([&] { return fixture.Shows(LiveActivity::FileDownloading); }));
    const int changes = fixture.changes;
    ASSERT_TRUE(QFile::rename(fixture.folder.Path("a.zip.part"), fixture.folder.Path("a.zip")));
    ASSERT_TRUE(WaitUntil([&] { return !fixture.Shows(LiveActivity::FileDownloading); }));
    EXPECT_FALSE(fixture.service->Result());
    EXPECT_GT(fixture.changes, changes);

    // Switched off mid-download: the activity goes at once; switched on again, the download is a baseline.
    fixture.folder.Write("b.iso.part", "1");
    ASSERT_TRUE(WaitUntil([&] { return fixture.Shows(LiveActivity::FileDownloading); }));
    fixture.settings.Switch(LiveActivity::FileDownloadResult, false);
    EXPECT_FALSE(fixture.Shows(LiveActivity::FileDownloading));
    EXPECT_FALSE(fixture.service->IsMonitoring());
    fixture.settings.Switch(LiveActivity::FileDownloadResult, true);
    ASSERT_TRUE(fixture.Rescanned());
    EXPECT_FALSE(fixture.Shows(LiveActivity::FileDownloading));
    fixture.Grow("b.iso.part", 10);
    ASSERT_TRUE(WaitUntil([&] { return fixture.Shows(LiveActivity::FileDownloading); }));
}

TEST(DownloadsService, RevealsOnlyAFileThatIsStillThere)
{
    Fixture fixture;
    fixture.service->Start();
    ASSERT_TRUE(WaitUntil([&] { return fixture.service->ScanCount() == 1; }));
    fixture.folder.Write("photo one.jpg.crdownload", "1");
    ASSERT_TRUE(WaitUntil([&] { return fixture.Shows(LiveActivity::FileDownloading); }));
    ASSERT_TRUE(
        QFile::rename(fixture.folder.Path("photo one.jpg.crdownload"), fixture.folder.Path("photo one.jpg")));
    ASSERT_TRUE(WaitUntil([&] { return fixture.service->Result().has_value(); }));

    // Deleted meanwhile: the card stays until it times out.
    ASSERT_TRUE(QFile::remove(fixture.folder.Path("photo one.jpg")));
    fixture.service->RevealResult();
    EXPECT_TRUE(fixture.service->Result());

    // There: the file manager is asked, and the card goes whatever it answers.
    fixture.folder.Write("photo one.jpg", "1");
    fixture.service->RevealResult();
    EXPECT_FALSE(fixture.service->Result());
}

TEST(DownloadsService, ListsPartialsByTheirLiveLengthAndFinishedFilesWithContent)
{
    TempFolder folder;
    folder.Write("a.part", "1234");
    const Instant utcNow = Now();
    const std::vector<FolderFile> files = {
        {"a.part", 1, false, utcNow},
        {".hidden.crdownload", 3, true, utcNow},
        {".hidden.txt", 3, true, utcNow},
        {"empty.txt", 0, false, utcNow},
        {"done.txt", 7, false, utcNow - ToTicks(Seconds(4))},
    };
    const DownloadsListing listing = ListingOf(folder.Path(), files, utcNow, 100);
    ASSERT_EQ(listing.Partials.size(), 2u);
    EXPECT_EQ(listing.Partials.at("a.part").Bytes, 4);
    EXPECT_EQ(listing.Partials.at(".hidden.crdownload").Bytes, 3);
    ASSERT_EQ(listing.Files.size(), 1u);
    EXPECT_DOUBLE_EQ(listing.Files.at("done.txt").Time, 96);
    EXPECT_EQ(listing.Files.at("done.txt").Length, 7);

    // A pipe under a partial's name, made since the listing, is not waited on.
    if (!PathRules::ThisSystem().Windows) {
        ASSERT_EQ(QProcess::execute("mkfifo", {folder.Path("pipe.part")}), 0);
        EXPECT_FALSE(DownloadsFolder::LiveLength(folder.Path("pipe.part")));
    }
}
