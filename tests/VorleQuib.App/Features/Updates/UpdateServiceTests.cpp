/*
 * Takes UpdateService through checking, downloading, restarting and installing, with real files
 * and, for web feeds, a local server. The tests publish a release through the fixture, start a
 * service on it and then compare phase, error text, settings and the contents of copy/packages. A
 * restart is played by a second service over the same folder and settings, so what it knows must
 * come from disk. User checks and background checks run through the same helper and differ only in
 * its flag.
 */
#include "UpdateFixture.h"

#include "support/LoopbackServer.h"
#include "support/SignalCount.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace VorleQuib {
namespace {

using Tests::UpdateFixture;

TEST(UpdateService, StaysIdleWithoutAFeedOrOutsideAnInstalledCopy)
{
    UpdateFixture fixture;
    LogCapture log;
    UpdateService none;
    UpdateEnvironment environment;
    // Only the feed is missing here: the program folder is that of the installed copy, so it
    // cannot be the reason for the refusal.
    environment.ProgramFolder = fixture.ProgramFolder();
    none.Start(*fixture.settings, environment);
    EXPECT_EQ(log.Count("updates: no feed configured"), 1);
    EXPECT_FALSE(none.CanCheck());

    UpdateService buildFolder;
    // The opposite case: the feed is given, but the program runs from a folder outside the
    // installed copy.
    buildFolder.Start(*fixture.settings,
                      fixture.Environment(fixture.folder.Path("feed"), fixture.folder.Path("build")));
    EXPECT_TRUE(log.Contains("updates: version 1.0.2, installed=False, feed=" + fixture.folder.Path("feed")));
    EXPECT_FALSE(buildFolder.CanCheck());
    // A service that cannot check still has to call back, or this helper would wait in vain.
    UpdateFixture::Check(buildFolder, true);
    EXPECT_EQ(buildFolder.Phase(), UpdatePhase::Idle);
}

TEST(UpdateService, UserAndBackgroundChecksEndDifferently)
{
    UpdateFixture fixture;
    // The feed lists the installed version itself, so there is nothing newer to offer.
    fixture.Publish("1.0.2", UpdateFixture::Package());
    UpdateService service;
    service.Start(*fixture.settings, fixture.Environment(fixture.folder.Path("feed")));
    ASSERT_TRUE(service.CanCheck());

    UpdateFixture::Check(service, true);
    EXPECT_EQ(service.Phase(), UpdatePhase::UpToDate);
    EXPECT_TRUE(UpdatePolicy::ParseDate(fixture.settings->GetValue<QString>("lastUpdateCheckDate", {})));

    fixture.Publish("1.0.3", UpdateFixture::Package());
    // Attached after the first check, so the count covers only the background checks that follow.
    SignalCount announced(&service, &UpdateService::UpdateAnnounced);
    UpdateFixture::Check(service, false);
    EXPECT_EQ(service.Phase(), UpdatePhase::Available);
    EXPECT_EQ(service.AvailableVersion(), "1.0.3");
    EXPECT_EQ(announced.count(), 1);
    // The same version again is no news.
    UpdateFixture::Check(service, false);
    EXPECT_EQ(announced.count(), 1);

    // An older release is never offered, and a background check that finds nothing goes quiet.
    fixture.Publish("1.0.1", UpdateFixture::Package());
    UpdateFixture::Check(service, false);
    // A user check with the same outcome ended in UpToDate above, because the user waits for an
    // answer. The background check also drops the 1.0.3 it had offered before.
    EXPECT_EQ(service.Phase(), UpdatePhase::Idle);
    EXPECT_EQ(service.AvailableVersion(), std::nullopt);
}

TEST(UpdateService, AFailedUserCheckStaysVisibleThroughBackgroundFailures)
{
    UpdateFixture fixture;
    UpdateService service;
    // Nothing was published, so the feed's list does not exist. The error names that file, whose
    // name begins with "releases-".
    service.Start(*fixture.settings, fixture.Environment(fixture.folder.Path("feed")));
    UpdateFixture::Check(service, true);
    EXPECT_EQ(service.Phase(), UpdatePhase::Failed);
    const QString error = service.Error();
    EXPECT_TRUE(error.contains("releases-")) << error.toStdString();
    UpdateFixture::Check(service, false);
    EXPECT_EQ(service.Phase(), UpdatePhase::Failed);
    EXPECT_EQ(service.Error(), error);
}

TEST(UpdateService, DownloadsByItselfWhenAllowedAndFindsTheReleaseAfterARestart)
{
    UpdateFixture fixture;
    fixture.Publish("1.0.3", UpdateFixture::Package());
    // With this setting a background check goes on to download, and its callback comes only once
    // the package waits. That is why the phase is Ready right after Check.
    fixture.settings->SetValue("automaticallyDownloadsUpdates", true);
    // An earlier download that was never installed goes once the new one waits.
    const QString packages = fixture.folder.Path("copy/packages");
    Files::Replace(packages + "/VorleQuib-1.0.1.zip", "superseded");
    UpdateService service;
    service.Start(*fixture.settings, fixture.Environment(fixture.folder.Path("feed")));
    UpdateFixture::Check(service, false);
    EXPECT_EQ(service.Phase(), UpdatePhase::Ready);
    EXPECT_EQ(service.Progress(), 100);
    EXPECT_FALSE(QFile::exists(packages + "/VorleQuib-1.0.1.zip"));

    // A restart keeps the release that waits and clears what else the folder holds.
    Files::Replace(packages + "/VorleQuib-1.0.3.zip.part", "interrupted");
    UpdateService restarted;
    // Counts from before Start, so that a signal sent during startup would be noticed.
    SignalCount changed(&restarted, &UpdateService::Changed);
    restarted.Start(*fixture.settings, fixture.Environment(fixture.folder.Path("feed")));
    // The waiting package is not taken up within Start itself, so the phase has to be awaited.
    ASSERT_TRUE(WaitUntil([&restarted] { return restarted.Phase() == UpdatePhase::Ready; }));
    EXPECT_EQ(restarted.AvailableVersion(), "1.0.3");
    EXPECT_EQ(changed.count(), 0) << "the activity shows no release that waited across a restart";
    // Ignoring case puts "pending.json" before "VorleQuib-1.0.3.zip". By character code the
    // capital V would come first, and the comparison would fail.
    EXPECT_EQ(QDir(packages).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase),
              QStringList({"pending.json", "VorleQuib-1.0.3.zip"}));

    // The package is checked once more before the updater gets it: damaged since, it is not installed.
    const QString package = fixture.folder.Path("copy/packages/VorleQuib-1.0.3.zip");
    QFile file(package);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Overwriting six bytes in the middle leaves the size as it was, so only the checksum can
    // reveal the damage.
    file.seek(file.size() / 2);
    file.write("damage");
    file.close();
    bool quit = false;
    restarted.InstallAndRelaunch([&quit] { quit = true; });
    ASSERT_TRUE(WaitUntil([&restarted] { return restarted.Phase() == UpdatePhase::Failed; }));
    EXPECT_TRUE(restarted.Error().contains("SHA-256")) << restarted.Error().toStdString();
    // The callback that ends the program must not run when the package is refused, or the user
    // would be left without a running program.
    EXPECT_FALSE(quit);
}

TEST(UpdateService, ADamagedPackageFailsAndIsNotKept)
{
    UpdateFixture fixture;
    const QByteArray package = UpdateFixture::Package();
    QByteArray damaged = package;
    // XOR with 0x55 flips four bits, so the byte is sure to change whatever it was. The length
    // stays the same, which leaves the checksum as the only difference.
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55);
    fixture.Publish("1.0.3", damaged, package);
    UpdateService service;
    service.Start(*fixture.settings, fixture.Environment(fixture.folder.Path("feed")));
    UpdateFixture::Check(service, true);
    // The check reads only the list, so the release is still offered; the damage shows once the
    // package is downloaded.
    ASSERT_EQ(service.Phase(), UpdatePhase::Available);
    UpdateFixture::Download(service);
    EXPECT_EQ(service.Phase(), UpdatePhase::Failed);
    EXPECT_TRUE(service.Error().contains("SHA-256")) << service.Error().toStdString();
    EXPECT_FALSE(QFile::exists(fixture.folder.Path("copy/packages/VorleQuib-1.0.3.zip")));

    // Nothing downloaded: installing does nothing, and the program is not ended.
    bool quit = false;
    UpdateService fresh;
    fresh.Start(*fixture.settings, fixture.Environment(fixture.folder.Path("feed")));
    // This service has neither checked nor found a waiting package, so the call returns without
    // using its callback.
    fresh.InstallAndRelaunch([&quit] { quit = true; });
    EXPECT_FALSE(quit);
}

TEST(UpdateService, DownloadsFromAWebFeedButNeverThroughPlainHttpElsewhere)
{
    UpdateFixture fixture;
    const QByteArray package = UpdateFixture::Package();
    fixture.Publish("1.0.3", package);
    LoopbackServer server;
    server.Answer("/feed/" + UpdateManager::FeedFileName().toUtf8(),
                  {.Body = fixture.folder.Read("feed/" + UpdateManager::FeedFileName())});
    // The package's address answers with a redirect, so the download has to follow it to
    // /files/1.0.3.zip.
    server.Answer("/feed/VorleQuib-1.0.3.zip",
                  {.Status = 302, .Headers = {{"Location", server.Url("/files/1.0.3.zip").toEncoded()}}});
    server.Answer("/files/1.0.3.zip", {.Body = package, .ContentType = "application/zip"});

    UpdateService service;
    service.Start(*fixture.settings, fixture.Environment(server.Url("/feed/").toString()));
    EXPECT_EQ(service.Feed().Kind, UpdateFeedKind::Web);
    UpdateFixture::Check(service, true);
    ASSERT_EQ(service.Phase(), UpdatePhase::Available);
    UpdateFixture::Download(service);
    EXPECT_EQ(service.Phase(), UpdatePhase::Ready) << service.Error().toStdString();
    // Takes away the record of the waiting release, so that the services below begin with a check
    // and a download of their own.
    QFile::remove(fixture.folder.Path("copy/packages/pending.json"));

    // What arrives is held against the feed as it is received: one byte changed, and it is not kept.
    QByteArray damaged = package;
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x55);
    server.Answer("/files/1.0.3.zip", {.Body = damaged, .ContentType = "application/zip"});
    // A fresh service finds the release and fails to download it, for the reason given.
    const auto downloadFails = [&](const char* reason) {
        UpdateService failing;
        // The address has no slash at its end here, unlike the one above, and must still lead to
        // the files below /feed/.
        failing.Start(*fixture.settings, fixture.Environment(server.Url("/feed").toString()));
        UpdateFixture::Check(failing, true);
        UpdateFixture::Download(failing);
        EXPECT_EQ(failing.Phase(), UpdatePhase::Failed);
        EXPECT_TRUE(failing.Error().contains(reason)) << failing.Error().toStdString();
    };
    downloadFails("SHA-256");
    EXPECT_FALSE(QFile::exists(fixture.folder.Path("copy/packages/VorleQuib-1.0.3.zip")));

    // The redirect now leaves the local server for a plain http address. The expected text shows
    // that the address itself is refused, not that a connection failed.
    server.Answer("/feed/VorleQuib-1.0.3.zip",
                  {.Status = 302, .Headers = {{"Location", "http://updates.example/1.0.3.zip"}}});
    downloadFails("without https");
}

TEST(UpdateService, TurningAutomaticChecksOffTurnsAutomaticDownloadsOff)
{
    UpdateFixture fixture;
    UpdateService service;
    service.Start(*fixture.settings, fixture.Environment(fixture.folder.Path("feed")));
    EXPECT_TRUE(service.AutoCheck());
    service.SetAutoDownload(true);
    service.SetAutoCheck(false);
    // The default passed is true, so false can come only from a stored value.
    EXPECT_FALSE(fixture.settings->GetValue("automaticallyChecksForUpdates", true));
    EXPECT_FALSE(fixture.settings->GetValue("automaticallyDownloadsUpdates", true));
    service.SetAutoCheck(true);
    // Turning checks on again does not bring automatic downloads back; the user has to choose them
    // anew.
    EXPECT_FALSE(service.AutoDownload());
}

} // namespace
} // namespace VorleQuib
