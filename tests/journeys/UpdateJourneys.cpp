// Self-update as a user meets it, on an installed copy made by tools/package: on Linux from its archive, under
// Wine by the silent installer. A newer release on the feed brings the balloon and the activity 8 s after the
// start; a press on the balloon opens the About section on the offer; one press on the activity's button
// downloads it, checks it and restarts the copy into it, which is that version, finds nothing newer and keeps
// nothing of the download. A package that does not match the feed ends in "Failed", and the running version
// stays, on both systems.

#include "UpdateCard.h"
#include "support/Journey.h"
#include "support/LoopbackServer.h"
#include "support/ProgramCopy.h"
#include "support/Support.h"

#include "VorleQuib.Core/Basics/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <iostream>

using namespace VorleQuib;
using Testing::KeepScreenshot;
using Testing::UpdateButton;

namespace {

/// This journey's build folder: build/PRESET of the checkout.
QString BuildFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/..");
}

QString System()
{
    return Journey::UnderWine() ? "windows" : "linux";
}

/// Runs a program to its end; throws with its output when it fails.
void Execute(const QString& program, const QStringList& arguments, Seconds patience = 300s)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(int(Milliseconds(patience).count())) || process.exitCode() != 0)
        throw std::runtime_error(
            (program + " " + arguments.join(' ') + " failed:\n" + process.readAll()).toStdString());
}

/// The releases 1.0.2 (to install) and 1.0.3 (on the feed), whose programs carry their versions. The test step
/// Journeys.Update.Releases (.Wine) makes them with tools/package before the journeys run.
struct Releases {
    QString folder = BuildFolder() + "/update-releases/" + System();
    QString Installed() const { return folder + "/installed"; }
    QString Feed() const { return folder + "/feed"; }

    Releases()
    {
        if (!QFile::exists(Feed() + "/releases-" + System() + ".json"))
            throw std::runtime_error(
                ("there are no releases in " + folder + "; ctest makes them first (Journeys.Update.Releases)")
                    .toStdString());
    }

    static Releases& Get()
    {
        static Releases releases;
        return releases;
    }
};

/// The launcher of a fresh installed copy of 1.0.2.
QString Install(const QTemporaryDir& home)
{
    const Releases& releases = Releases::Get();
    if (!Journey::UnderWine()) {
        Execute("tar", {"-xzf", releases.Installed() + "/VorleQuib-1.0.2-linux.tar.gz", "-C", home.path()});
        return home.path() + "/VorleQuib/VorleQuib";
    }
    Execute("wine", {releases.Installed() + "/VorleQuib-1.0.2-Setup.exe", "/S"});
    const QString prefix = qEnvironmentVariable("WINEPREFIX", QDir::homePath() + "/.wine");
    QDirIterator users(prefix + "/drive_c/users", QDir::Dirs | QDir::NoDotAndDotDot);
    while (users.hasNext()) {
        const QString launcher = users.next() + "/AppData/Local/Programs/VorleQuib/VorleQuib.exe";
        if (QFile::exists(launcher))
            return launcher;
    }
    throw std::runtime_error("the installer installed no VorleQuib.exe");
}

QString Root(const QString& launcher)
{
    return QFileInfo(launcher).absolutePath();
}

/// Runs the silent uninstaller of the copy and waits until its folder is gone. The uninstaller runs on from a
/// copy of itself, so that it can remove its own file, and `wine` returns once the first one ends: an install
/// made before the removal is done would lose its files to it.
bool Uninstall(const QString& launcher)
{
    Execute("wine", {Root(launcher) + "/Uninstall.exe", "/S"});
    return WaitUntil([&] { return !QDir(Root(launcher)).exists(); }, 60s);
}

/// The files below `folder`, one a line.
QString Listing(const QString& folder)
{
    QStringList files;
    QDirIterator entries(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext() && files.size() < 40)
        files << entries.next();
    return folder + ":\n" + files.join('\n');
}

QString Current(const QString& launcher)
{
    return QString::fromUtf8(Files::Read(Root(launcher) + "/current").value_or("")).trimmed();
}

/// Serves the feed folder, with the package swapped for `package` when it is given.
void Serve(LoopbackServer& server, std::optional<QByteArray> package = {})
{
    const QString feed = Releases::Get().Feed();
    const QString name = "VorleQuib-1.0.3-" + System() + ".zip";
    const QString list = "releases-" + System() + ".json";
    server.Answer("/feed/" + list.toUtf8(), {.Body = *Files::Read(feed + "/" + list)});
    server.Answer("/feed/" + name.toUtf8(), {.Body = package.value_or(*Files::Read(feed + "/" + name)),
                                             .ContentType = "application/zip"});
}

/// The program of the copy that the updater started in the folder of `version`, once it runs: it is not the
/// journey's child.
std::optional<qint64> RestartedCopy(const QString& launcher, const QString& version)
{
    const QString program = QFileInfo(Root(launcher)).canonicalFilePath() + "/app-" + version + "/VorleQuib";
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 id = pid.toLongLong(&number);
        if (number && QFileInfo("/proc/" + pid + "/exe").canonicalFilePath() == program)
            return id;
    }
    return std::nullopt;
}

/// A check asked for on the About page of the restarted copy: the page shows its version, and the release that
/// it was offered is not offered again.
void ExpectTheRestartedCopyIsUpToDate(Journey& journey)
{
    // Its log is its own: it emptied the log when it started.
    ASSERT_TRUE(journey.WaitForLog("island loaded ", 60s)) << journey.Log().join('\n').toStdString();
    journey.ChooseSettingsFromTrayMenu();
    journey.Click(journey.Get("Search settings", 30s).Centre());
    journey.Type("About");
    journey.Click(journey.Get("About").Centre());
    EXPECT_TRUE(journey.Find("Version 1.0.3")) << "About shows the version that runs";
    journey.Click(journey.Get(QString::fromUtf8("Check for Updates\u2026")).Centre());
    EXPECT_TRUE(journey.Find("You have the latest version.", 60s)) << journey.Log().join('\n').toStdString();
    KeepScreenshot(journey, "up-to-date");
    EXPECT_TRUE(journey.Log().filter("is available").isEmpty()) << journey.Log().join('\n').toStdString();
}

/// Ends the copies that the updater started from the installed copy: they are not the journey's children.
void EndRestartedCopies(const QString& launcher)
{
    const QString root = QFileInfo(Root(launcher)).canonicalFilePath();
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 id = pid.toLongLong(&number);
        if (number && QFileInfo("/proc/" + pid + "/exe").canonicalFilePath().startsWith(root + "/"))
            ::kill(pid_t(id), SIGKILL);
    }
}

/// EndRestartedCopies however the test ends, also when a step throws.
struct RestartedCopiesEnd {
    QString launcher;
    ~RestartedCopiesEnd() { EndRestartedCopies(launcher); }
};

/// Presses the new-version balloon: on Linux a click on Qt's own balloon; under Wine, whose notification area
/// passes no click on (and whose balloon is not the program's to name), the message that the area sends for it.
void PressBalloon(Journey& journey)
{
    if (!Journey::UnderWine()) {
        journey.Click(journey.Get("A new version of VorleQuib").Centre());
        return;
    }
    Execute("wine", {Journey::TestProgram("TrayMenuRequest"), "balloon"}, 60s);
}

} // namespace

TEST(Update, AnInstalledCopyUpdatesItselfFromALoopbackFeedInOnePress)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "under Wine the copy updates from a folder feed (the installer's journey)";
    QTemporaryDir home;
    const QString launcher = Install(home);
    const RestartedCopiesEnd end{launcher};
    LoopbackServer server;
    Serve(server);
    const QString feed = server.Url("/feed").toString();

    // On the command line: the copy that the updater starts is given the same feed.
    Journey journey({.Program = launcher, .Arguments = {"--update-feed=" + feed}});
    ASSERT_TRUE(journey.WaitForLog("updates: version 1.0.2, installed=True, feed=" + feed))
        << journey.Log().join('\n').toStdString();
    // The first check comes 8 s after the start.
    ASSERT_TRUE(journey.WaitForLog("updates: 1.0.3 is available", 30s))
        << journey.Log().join('\n').toStdString();
    EXPECT_TRUE(journey.Find("A new version of VorleQuib")) << "the balloon";
    KeepScreenshot(journey, "balloon");

    const AccessibleElement button = UpdateButton(journey, "1.0.3");
    journey.Click(button.Centre());
    ASSERT_TRUE(journey.WaitForLog("updates: 1.0.3 downloaded", 60s)) << journey.Log().join('\n').toStdString();
    ASSERT_TRUE(journey.WaitForLog("updates: installing 1.0.3")) << journey.Log().join('\n').toStdString();
    journey.WaitForExit(60s);

    // The updater switches the copy to 1.0.3 and starts it; the new copy clears the old version away.
    ASSERT_TRUE(journey.WaitFor([&] { return Current(launcher) == "1.0.3"; }, 60s));
    EXPECT_TRUE(journey.WaitFor([&] { return !QDir(Root(launcher) + "/app-1.0.2").exists(); }, 60s));
    EXPECT_TRUE(QFile::exists(Root(launcher) + "/app-1.0.3/VorleQuib"));
    // The restarted copy is 1.0.3 and writes its log anew, on the feed it was given.
    EXPECT_TRUE(journey.WaitForLog("updates: version 1.0.3, installed=True, feed=" + feed, 60s))
        << journey.Log().join('\n').toStdString();
    EXPECT_TRUE(journey.Log().filter("updates: installing").isEmpty());
    // Nothing of the download stays once it is installed.
    EXPECT_TRUE(journey.WaitFor([&] { return QDir(Root(launcher) + "/packages").isEmpty(); }))
        << Listing(Root(launcher) + "/packages").toStdString();
    std::optional<qint64> restarted;
    ASSERT_TRUE(journey.WaitFor([&] { return (restarted = RestartedCopy(launcher, "1.0.3")).has_value(); }));
    journey.Watch(*restarted);
    ExpectTheRestartedCopyIsUpToDate(journey);
    if (HasFailure())
        std::cerr << QString::fromUtf8(Files::Read(journey.DataFolder() + "/logs/updater.log").value_or(""))
                         .toStdString()
                  << journey.Log().join('\n').toStdString() << "\n";
}

TEST(Update, ADamagedPackageEndsInFailedAndTheRunningVersionStays)
{
    QTemporaryDir home;
    const QString launcher = Install(home);
    const QString package = "VorleQuib-1.0.3-" + System() + ".zip";
    LoopbackServer server;
    QByteArray damaged = *Files::Read(Releases::Get().Feed() + "/" + package);
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x5a);
    Serve(server, damaged);
    const QString feed = server.Url("/feed").toString();

    Journey journey({.Program = launcher, .Arguments = {"--update-feed=" + feed}});
    ASSERT_TRUE(journey.WaitForLog("updates: 1.0.3 is available", 30s))
        << journey.Log().join('\n').toStdString();
    // The balloon tells of the version; a press on it opens the About section, which offers it. Under Wine the
    // balloon is the notification area's, which names nothing to the journey.
    if (!Journey::UnderWine()) {
        ASSERT_TRUE(journey.Find("A new version of VorleQuib"));
        EXPECT_TRUE(journey.Find("Version 1.0.3 is available."));
    }
    KeepScreenshot(journey, "balloon");
    PressBalloon(journey);
    EXPECT_TRUE(journey.WaitUntilGone("A new version of VorleQuib"));
    EXPECT_TRUE(journey.Find("Version 1.0.2", 30s)) << "the About section shows the version that runs";
    EXPECT_TRUE(journey.Find("Version 1.0.3 is available.")) << "and offers the new one";
    KeepScreenshot(journey, "about-from-balloon");

    journey.Click(UpdateButton(journey, "1.0.3").Centre());
    ASSERT_TRUE(
        journey.WaitForLog("updates: download failed: the package does not match the SHA-256 of the feed", 60s))
        << journey.Log().join('\n').toStdString();
    EXPECT_TRUE(journey.WaitUntilGone("Updates, Version 1.0.3"));
    journey.Get("The update didn't work.\nthe package does not match the SHA-256 of the feed");
    KeepScreenshot(journey, "about-failed");
    EXPECT_TRUE(journey.IsRunning());
    EXPECT_EQ(Current(launcher), "1.0.2");
    EXPECT_FALSE(QFile::exists(Root(launcher) + "/packages/" + package));
    if (Journey::UnderWine()) {
        // The prefix outlives the test: the next one installs afresh.
        journey.End();
        ASSERT_TRUE(Uninstall(launcher)) << "the uninstaller left " << Listing(Root(launcher)).toStdString();
    }
}

TEST(Update, TheInstallerInstallsTheCopyUpdatesFromAFolderAndUninstalls)
{
    if (!Journey::UnderWine())
        GTEST_SKIP() << "the installer is the Windows one";
    QTemporaryDir home;
    const QString launcher = Install(home);
    const QString root = Root(launcher);
    EXPECT_EQ(Current(launcher), "1.0.2");
    EXPECT_TRUE(QFile::exists(root + "/Uninstall.exe"));
    // Nothing of the build tree: the copy holds its own libraries.
    EXPECT_TRUE(QFile::exists(root + "/app-1.0.2/Qt6Core.dll"));

    const QString feed = "Z:" + QDir::toNativeSeparators(Releases::Get().Feed());
    Journey journey({.Program = launcher, .Environment = {{"VORLEQUIB_UPDATE_FEED", feed}}});
    ASSERT_TRUE(journey.WaitForLog("updates: version 1.0.2, installed=True, feed=", 60s))
        << journey.Log().join('\n').toStdString();
    ASSERT_TRUE(journey.WaitForLog("updates: 1.0.3 is available", 60s))
        << journey.Log().join('\n').toStdString();
    // The balloon is the notification area's own here: it is looked at, and pressed as the area tells of a
    // press.
    KeepScreenshot(journey, "balloon");
    PressBalloon(journey);
    EXPECT_TRUE(journey.Find("Version 1.0.2", 60s)) << "the About section shows the version that runs";
    EXPECT_TRUE(journey.Find("Version 1.0.3 is available.")) << "and offers the new one";
    KeepScreenshot(journey, "about-from-balloon");
    // One press on the activity's card: the download, then the restart.
    journey.Click(UpdateButton(journey, "1.0.3").Centre());
    ASSERT_TRUE(journey.WaitForLog("updates: installing 1.0.3", 120s))
        << journey.Log().join('\n').toStdString();
    ASSERT_TRUE(journey.WaitFor([&] { return Current(launcher) == "1.0.3"; }, 120s));
    ASSERT_TRUE(journey.WaitForLog("updates: version 1.0.3, installed=True", 120s))
        << journey.Log().join('\n').toStdString();
    ASSERT_TRUE(journey.WaitFor([&] { return !QDir(root + "/app-1.0.2").exists(); }, 60s));
    KeepScreenshot(journey, "restarted");
    // Under Wine the notification-area menu did not open here when asked as the area asks (the settings journey
    // met the same), so the restarted copy's About page is checked on Linux only; it offers nothing by itself.
    EXPECT_TRUE(journey.Log().filter("is available").isEmpty()) << journey.Log().join('\n').toStdString();

    // The restarted copy still runs: the uninstaller has it quit before removing its files.
    const QString data = journey.DataFolder();
    const bool uninstalled = Uninstall(launcher);
    EXPECT_TRUE(journey.WaitForLog("quitting: asked by another process", 60s))
        << journey.Log().join('\n').toStdString();
    ASSERT_TRUE(uninstalled) << "the uninstaller left " << Listing(root).toStdString();
    EXPECT_TRUE(QDir(data).exists()) << "the user's data stays";
    journey.End();
    Execute("wineserver", {"-k"});
}
