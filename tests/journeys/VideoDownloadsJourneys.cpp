// Video downloads as a person meets them: a link copied in another program is offered in the tray, accepted,
// and a second one queued behind it; the card and the pill show the progress and the waiting link, a cancel
// leaves neither process nor working folder, and the second link runs. Without tools the downloader is fetched
// first with its percentage, a failing link shows its error, and Retry brings the video.
//
// The downloader is a stand-in that records its command line: a shell script on Linux, and under Wine a program
// of the tests' own (Sample/StandInVideoDownloader.cpp).

#include "support/Journey.h"
#include "support/LoopbackServer.h"
#include "support/SeededData.h"
#include "support/Support.h"
#include "support/VideoDownloaderStandIn.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

const char* Downloader = VideoDownloaderStandIn;

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

/// The user's folders, the stand-in tools and the program with the tray opening first.
struct VideoDesk {
    QTemporaryDir Home{QDir::homePath() + "/video-XXXXXX"};
    QString Bin = Home.filePath("bin");
    QString Downloads = Home.filePath("Downloads");
    std::unique_ptr<SeededData> Data;
    std::unique_ptr<Journey> App;

    explicit VideoDesk(bool tools)
    {
        QDir().mkpath(Bin);
        QDir().mkpath(Downloads);
        if (Journey::UnderWine()) {
            // The stand-in and the libraries beside it; ffmpeg is only looked for, never run.
            const QString stage = Journey::TestProgram("StandInVideoDownloader");
            for (const QFileInfo& library : QDir(QFileInfo(stage).path()).entryInfoList({"*.dll"}, QDir::Files))
                QFile::link(library.absoluteFilePath(), Bin + "/" + library.fileName());
            QFile::copy(stage, Bin + "/ffmpeg.exe");
            if (tools)
                QFile::copy(stage, Bin + "/yt-dlp.exe");
        } else {
            WriteFile(Bin + "/ffmpeg", "#!/bin/sh\nexit 0\n", true);
            if (tools)
                WriteFile(Bin + "/yt-dlp", Downloader, true);
        }
        Data = std::make_unique<SeededData>(
            QString(R"("openingWorkspace": "tray", "dropAreaSettings": {"quibVideoAutoOpenTrim": false,
                    "quibVideoCopyFinishedFile": false, "quibVideoDownloadFolderPath": "%1"})")
                .arg(Journey::ProgramPath(Downloads).replace("\\", "\\\\")));
    }

    void Start(const QMap<QString, QString>& environment = {})
    {
        QMap<QString, QString> all = environment;
        // Only the test's tools: the system's own downloader must not be found. Wine makes the Windows PATH
        // from its own settings and WINEPATH.
        all[Journey::UnderWine() ? "WINEPATH" : "PATH"] = Journey::ProgramPath(Bin);
        App = std::make_unique<Journey>(JourneyOptions{.Environment = all, .DataHome = Data->Home()});
        if (!App->WaitForLog("island loaded "))
            throw std::runtime_error("the program did not come up");
    }

    QPoint Pill()
    {
        const QImage screen = App->Screenshot("desk");
        return {screen.width() / 2, 4};
    }

    void OpenTray()
    {
        for (int attempt = 0;
             attempt < 3 && !App->Find("Video downloads", 2s) && !App->Find("Video link copied", 1s);
             ++attempt) {
            App->MoveTo(Pill() - QPoint(2, 0));
            App->Click(Pill());
        }
    }

    /// Another program on the desktop copies the text and keeps it on the clipboard.
    void Copy(QProcess& stage, const QString& text)
    {
        if (stage.state() == QProcess::NotRunning) {
            // Under Wine the Windows build's stage, in the same Wine as the program.
            if (Journey::UnderWine())
                stage.start("wine", {Journey::TestProgram("ClipboardStage")});
            else
                stage.start(Journey::TestProgram("ClipboardStage"), {});
            ASSERT_TRUE(stage.waitForStarted(10000));
        }
        stage.write(("text " + text + "\n").toUtf8());
        stage.waitForBytesWritten(5000);
        for (int i = 0; i < 100 && !stage.canReadLine(); ++i)
            stage.waitForReadyRead(100);
        ASSERT_EQ(QString::fromUtf8(stage.readLine()).trimmed(), "copied");
    }
};

} // namespace

TEST(VideoDownloads, ACopiedLinkIsQueuedCancelledAndTheNextOneRuns)
{
    VideoDesk desk(true);
    desk.Start();
    QProcess stage;
    desk.Copy(stage, "have a look https://vimeo.com/slow");
    desk.OpenTray();
    desk.App->Get("Video link copied");
    desk.App->Screenshot("prompt");
    desk.App->Click("Download");
    ASSERT_TRUE(desk.App->WaitFor([&] { return !Read(desk.Bin + "/child").isEmpty(); }));
    ASSERT_TRUE(desk.App->Find("Sunset timelapse"));

    // The second link is copied and taken from the prompt while the first one runs.
    desk.Copy(stage, "https://vimeo.com/next");
    desk.App->Get("Video link copied");
    desk.App->Click("Download");
    ASSERT_TRUE(desk.App->Find("1 waiting"));
    EXPECT_TRUE(desk.App->Find("37%"));
    desk.App->Screenshot("card-with-one-waiting");
    desk.App->Keys("Escape");
    desk.App->WaitFor([] { return false; }, 1500ms);
    desk.App->Screenshot("pill-while-downloading");

    const QByteArray child = Read(desk.Bin + "/child");
    const QString working = Journey::ReachablePath(QString::fromUtf8(Read(desk.Bin + "/working-folder")));
    EXPECT_TRUE(QFileInfo(working).isDir()) << working.toStdString();
    desk.OpenTray();
    desk.App->Click("Cancel the download");
    ASSERT_TRUE(desk.App->WaitForLog("quib video: cancelled vimeo.com"));
    if (Journey::UnderWine()) {
        // A Windows process has no entry in /proc: the stand-in's child beats into a file until it is ended.
        QByteArray beat;
        EXPECT_TRUE(desk.App->WaitFor(
            [&] {
                const QByteArray before = Read(desk.Bin + "/heartbeat");
                desk.App->WaitFor([] { return false; }, 1s);
                beat = Read(desk.Bin + "/heartbeat");
                return !beat.isEmpty() && beat == before;
            },
            10s))
            << "the child ends; its count is at " << beat.constData();
    } else {
        EXPECT_TRUE(desk.App->WaitFor([&] { return ProcessEnded(QString::fromUtf8(child)); }, 5s))
            << "the child ends";
    }
    EXPECT_FALSE(QFileInfo::exists(working));
    EXPECT_TRUE(desk.App->WaitFor([&] { return QFileInfo::exists(desk.Downloads + "/next.mp4"); }));
    EXPECT_TRUE(desk.App->Find("next.mp4"));
    desk.App->Screenshot("second-finished");
    EXPECT_FALSE(QFileInfo::exists(desk.Downloads + "/slow.mp4"));
}

TEST(VideoDownloads, MissingToolsAreFetchedAndAFailedLinkIsRetried)
{
    VideoDesk desk(false);
    LoopbackServer releases;
    const bool windows = Journey::UnderWine();
    QFile standIn(Journey::TestProgram("StandInVideoDownloader"));
    const QByteArray program =
        windows && standIn.open(QIODevice::ReadOnly) ? standIn.readAll() : QByteArray(Downloader);
    const QByteArray asset = windows ? "yt-dlp.exe" : "yt-dlp_linux";
    // Slow enough to be seen: the body comes in pieces.
    releases.Answer(
        "/yt-dlp/yt-dlp/releases/latest/download/SHA2-256SUMS",
        {.Body = QCryptographicHash::hash(program, QCryptographicHash::Sha256).toHex() + "  " + asset + "\n",
         .ContentType = "text/plain"});
    releases.Answer(
        "/yt-dlp/yt-dlp/releases/latest/download/" + asset,
        {.Body = program, .ContentType = "application/octet-stream", .Delay = 3s, .Pieces = 10, .Pace = 800ms});
    const QString settings = desk.Data->Folder() + "/settings.json";
    QByteArray document = Read(settings);
    document.chop(1);
    WriteFile(settings, document + ", \"serviceAddresses\": {\"videoToolReleases\": \"" +
                            releases.Address().toString().toUtf8() + "\"}}");
    desk.Start();
    const QString tools = desk.App->DataFolder() + "/tools";
    // The fetched downloader keeps its notes beside the test's own tools; under Wine the libraries it needs are
    // there too.
    QDir().mkpath(tools);
    WriteFile(tools + "/stand-in-folder", Journey::ProgramPath(desk.Bin).toUtf8());
    if (windows)
        for (const QFileInfo& library : QDir(desk.Bin).entryInfoList({"*.dll"}, QDir::Files | QDir::System))
            QFile::link(library.symLinkTarget(), tools + "/" + library.fileName());

    QProcess stage;
    desk.Copy(stage, "https://vimeo.com/fail");
    desk.OpenTray();
    desk.App->Click("Download");
    EXPECT_TRUE(desk.App->Find("Downloading yt-dlp"));
    // Then with its percentage, as the pieces arrive.
    desk.App->WaitFor([] { return false; }, 4s);
    desk.App->Screenshot("fetching-with-a-percentage");
    static const QRegularExpression percent("^Downloading yt-dlp \u00b7 ([1-9][0-9]?)%$");
    QStringList seen;
    EXPECT_TRUE(desk.App->WaitFor([&] {
        return std::ranges::any_of(desk.App->Elements(), [&](const AccessibleElement& element) {
            if (element.Name.startsWith("Downloading") && !seen.contains(element.Name))
                seen << element.Name;
            return percent.match(element.Name).hasMatch();
        });
    })) << seen.join(" | ").toStdString();
    desk.App->Screenshot("fetching-the-downloader");
    ASSERT_TRUE(desk.App->WaitForLog("quib video: fetched yt-dlp", 30s))
        << desk.App->Log().filter("quib video").join("\n").toStdString();
    EXPECT_TRUE(windows ? QFileInfo(tools + "/yt-dlp.exe").isFile()
                        : QFileInfo(tools + "/yt-dlp").isExecutable());
    ASSERT_TRUE(desk.App->Find("Try again"));
    EXPECT_TRUE(
        desk.App->Find("ERROR: [vimeo] 404: Not Found (https://user:pw@player.vimeo.com/video/1?token=abc)"));
    desk.App->Screenshot("failed");
    EXPECT_TRUE(
        desk.App->WaitForLog("quib video: vimeo.com failed: ERROR: [vimeo] 404: Not Found (player.vimeo.com)"));
    for (const QString& line : desk.App->Log())
        EXPECT_FALSE(line.contains("token=abc") || line.contains("pw@")) << line.toStdString();

    WriteFile(desk.Bin + "/heal", "");
    desk.App->Click("Try again");
    EXPECT_TRUE(desk.App->WaitFor([&] { return QFileInfo::exists(desk.Downloads + "/fail.mp4"); }));
    EXPECT_TRUE(desk.App->Find("fail.mp4"));
    desk.App->Screenshot("retried");
}
