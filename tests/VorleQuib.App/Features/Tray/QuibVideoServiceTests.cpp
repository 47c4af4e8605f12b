/*
 * Drives the video download service, the installer of its tools and the status card, with a script
 * standing in for the downloader and a loopback server for the download hosts. The service is
 * reached through static calls and goes on working while events run, so a test hands it a link and
 * waits for a stage on the card before it reads files, log or tray. One fixture gives the service
 * its own PATH, settings and download folder, and its TearDown undoes what the whole process
 * shares. The installer's fixture works without the service and looks at the failure text and at
 * what is left in the tools folder.
 */
#include "EmptyTrayTest.h"
#include "VorleQuib.App/Features/Tray/QuibVideoService.h"
#include "VorleQuib.App/Features/Tray/QuibVideoStatusCard.h"
#include "VorleQuib.App/Features/Tray/QuibVideoToolInstaller.h"
#include "VorleQuib.Core/Json/Json.h"
#include "VorleQuib.Core/Net/ServiceAddresses.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Core/Tray/DropAreaSettings.h"
#include "VorleQuib.Core/Tray/PathRules.h"
#include "VorleQuib.Core/Tray/QuibVideoToolDownloads.h"
#include "support/LoopbackServer.h"
#include "support/Support.h"
#include "support/VideoDownloaderStandIn.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>

#include <zip.h>

#include <algorithm>
#include <random>

using namespace VorleQuib;

namespace {

// The text of a script that InstallStandIns puts in place as yt-dlp. The tests read the files
// found in bin after it has run, such as arguments and working-folder.
const char* RecordingDownloader = Testing::VideoDownloaderStandIn;

/// Hands the system's downloader what it knows: it predates two of the options the program passes.
const char* DroppingWrapper = R"(#!/bin/sh
for argument; do
    shift
    if [ -n "$skip" ]; then skip=""; continue; fi
    case "$argument" in --remote-components|--js-runtimes) skip=1; continue ;; esac
    set -- "$@" "$argument"
done
exec /usr/bin/yt-dlp "$@"
)";

// Asks for the path rules in force, so it is true on any system whose rules are not those of
// Windows.
bool OnLinux()
{
    return !PathRules::ThisSystem().Windows;
}

// Runs the service against folders of its own. The tray, PATH, the tools folder and the service
// addresses belong to the process, so they are set or cleared here and put back or cleared again
// in TearDown.
class QuibVideoServiceTest : public Testing::EmptyTrayTest {
protected:
    void SetUp() override
    {
        EmptyTrayTest::SetUp();
        bin_ = folder_.Path("bin");
        downloads_ = folder_.Path("Downloads");
        QDir().mkpath(bin_);
        QDir().mkpath(downloads_);
        oldPath_ = qgetenv("PATH");
        // With bin as the only entry, a tool the machine happens to have is not found through
        // PATH, and a test decides which tools are missing.
        qputenv("PATH", bin_.toUtf8());
        // A tool left from an earlier run would spoil the checks that this folder is empty after a
        // failed fetch.
        QDir(QuibVideoService::ToolsFolder()).removeRecursively();
        settings_ = SettingsStore::Load(folder_.Path("settings.json"));
        settings_->Update<DropAreaSettings>(DropAreaSettings::Key, [this](DropAreaSettings area) {
            // With this on, a finished video goes to the trim editor and not to the tray, where
            // most tests look for it.
            area.QuibVideoAutoOpenTrim = false;
            area.QuibVideoCopyFinishedFile = false;
            area.QuibVideoDownloadFolderPath = downloads_;
            return area.WithQuibVideoTurnedOnOnce();
        });
        // Comes after PATH and the settings are ready. The service keeps following this store:
        // tests change settings_ later and expect it to act on the change.
        QuibVideoService::Start(*settings_);
    }

    void TearDown() override
    {
        // Stop comes first and the wait second, so that no run is active when its tools are
        // removed. The status and the completion are dismissed apart from that, since a finished
        // one would stay for the next test.
        QuibVideoService::Stop();
        EXPECT_TRUE(WaitUntil([] { return !QuibVideoService::ActiveStatus(); }));
        QuibVideoService::DismissStatus();
        QuibVideoService::DismissCompletion();
        // An empty object takes away the overrides a test has set.
        ServiceAddresses().ApplyOverrides(Json());
        qputenv("PATH", oldPath_);
        QDir(QuibVideoService::ToolsFolder()).removeRecursively();
        EmptyTrayTest::TearDown();
    }

    // Replaces a file of the same name. The owner's execute bit is needed for the system to start
    // the script. A failed ASSERT leaves this helper only, and the calling test goes on.
    void Install(const QString& name, const QByteArray& script) const
    {
        QFile file(bin_ + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void InstallStandIns() const
    {
        Install("yt-dlp", RecordingDownloader);
        Install("ffmpeg", "#!/bin/sh\nexit 0\n");
    }

    // Nothing while there is no card, so a waiting condition can compare with a stage without
    // looking first.
    static std::optional<QuibVideoStatusStage> CardStage()
    {
        const auto status = QuibVideoService::CardStatus();
        return status ? std::optional(status->Stage) : std::nullopt;
    }

    // Keeps the empty entry that a line break after the last argument leaves: two arguments split
    // into three entries, with the last argument at size minus 2.
    QStringList Arguments() const { return QString::fromUtf8(folder_.Read("bin/arguments")).split(u'\n'); }

    static bool Alive(const QByteArray& pid) { return !ProcessEnded(QString::fromUtf8(pid)); }

    QString bin_;
    QString downloads_;
    QByteArray oldPath_;
    std::unique_ptr<SettingsStore> settings_;
    QObject receiver_;
};

} // namespace

TEST_F(QuibVideoServiceTest, RunsTheDownloaderWithItsCommandLineAndFilesTheVideo)
{
    if (!OnLinux())
        GTEST_SKIP() << "the stand-in downloader is a shell script";
    InstallStandIns();
    LogCapture log;
    const QString link = "https://vimeo.com/clip";
    QuibVideoService::Download(VideoLink::From(QUrl(link)));
    ASSERT_TRUE(WaitUntil([] { return CardStage() == QuibVideoStatusStage::Finished; }));

    const QStringList arguments = Arguments();
    EXPECT_EQ(arguments.mid(0, 2), QStringList({"--ignore-config", "--no-playlist"}));
    // A missing option gives index -1, so the first argument would be compared and the check would
    // fail.
    EXPECT_EQ(arguments[arguments.indexOf("--ffmpeg-location") + 1], bin_ + "/ffmpeg");
    EXPECT_EQ(arguments.value(arguments.size() - 2), link);
    // The working folder is a hidden one inside the download folder. It has to be gone once the
    // video is filed, so its name is taken from what the script wrote down.
    const QString working = QString::fromUtf8(folder_.Read("bin/working-folder")).trimmed();
    EXPECT_TRUE(working.startsWith(downloads_ + "/.quib-video-")) << working;
    EXPECT_FALSE(QFileInfo::exists(working));

    const auto status = *QuibVideoService::CardStatus();
    EXPECT_EQ(status.Title, "Sunset timelapse");
    EXPECT_EQ(status.Uploader, "Ana");
    EXPECT_EQ(status.TotalBytes, 5);
    EXPECT_EQ(status.FilePath, downloads_ + "/clip.mp4");
    EXPECT_TRUE(Holds({"clip.mp4"}));
    ASSERT_FALSE(QuibVideoService::History().empty());
    EXPECT_EQ(QuibVideoService::History().front().FileName(), "clip.mp4");
    EXPECT_EQ(QuibVideoService::Completion()->Stage, QuibVideoStatusStage::Finished);

    QuibVideoStatusCard card(500);
    // The card turns the status into words: the host vimeo.com reads as Vimeo, and the path of the
    // saved file is cut to the name of its folder.
    card.Apply(status);
    EXPECT_EQ(card.TitleText(), "Sunset timelapse");
    EXPECT_EQ(card.DetailText(), "Vimeo \u00b7 Ana");
    EXPECT_EQ(card.BottomText(), "Saved \u00b7 5 bytes \u00b7 Downloads");
}

TEST_F(QuibVideoServiceTest, CancellingLeavesNoProcessOrWorkingFolderAndTheNextLinkRuns)
{
    if (!OnLinux())
        GTEST_SKIP() << "the stand-in downloader is a shell script";
    InstallStandIns();
    LogCapture log;
    QuibVideoService::Download(VideoLink::From(QUrl("https://vimeo.com/slow")));
    // Repeats the link under way and is not queued: three calls leave one running and one waiting,
    // which is the count checked below.
    QuibVideoService::Download(VideoLink::From(QUrl("https://vimeo.com/slow")));
    QuibVideoService::Download(VideoLink::From(QUrl("https://vimeo.com/next")));
    // The script has started a process of its own by then. Cancelling sooner would not show that
    // such a child ends too.
    ASSERT_TRUE(WaitUntil([&] { return !folder_.Read("bin/child").isEmpty(); }));
    ASSERT_TRUE(WaitUntil([] { return CardStage() == QuibVideoStatusStage::Downloading; }));
    EXPECT_EQ(QuibVideoService::CardStatus()->WaitingCount, 1);
    EXPECT_DOUBLE_EQ(*QuibVideoService::CardStatus()->Fraction, 0.37);
    // Read before cancelling, because the next link runs the same script in the same bin folder
    // and can write these files anew.
    const QByteArray child = folder_.Read("bin/child");
    const QString working = QString::fromUtf8(folder_.Read("bin/working-folder")).trimmed();

    QuibVideoService::CancelActive();
    // Checked without a wait: the stage has to change within the call, while the processes may
    // take longer to end.
    EXPECT_EQ(QuibVideoService::CardStatus()->Stage, QuibVideoStatusStage::Cancelling);
    // This is the next link's stage; it starts by itself once the cancelled run is over, and only
    // its file reaches the tray.
    ASSERT_TRUE(WaitUntil([] { return CardStage() == QuibVideoStatusStage::Finished; }));
    EXPECT_TRUE(WaitUntil([&] { return !Alive(child); }));
    EXPECT_FALSE(QFileInfo::exists(working));
    EXPECT_TRUE(log.Contains("quib video: cancelled vimeo.com"));
    EXPECT_TRUE(Holds({"next.mp4"}));
    EXPECT_FALSE(QuibVideoService::CardStatus()->Failure);
}

TEST_F(QuibVideoServiceTest, StopEndsTheRunAndForgetsTheWaitingLinks)
{
    if (!OnLinux())
        GTEST_SKIP() << "the stand-in downloader is a shell script";
    InstallStandIns();
    QuibVideoService::Download(VideoLink::From(QUrl("https://vimeo.com/slow")));
    QuibVideoService::Download(VideoLink::From(QUrl("https://vimeo.com/next")));
    ASSERT_TRUE(WaitUntil([&] { return !folder_.Read("bin/child").isEmpty(); }));
    const QByteArray child = folder_.Read("bin/child");
    const QString working = QString::fromUtf8(folder_.Read("bin/working-folder")).trimmed();

    // Goes further than CancelActive: the waiting links are dropped as well, and the working
    // folder is gone when the call returns.
    QuibVideoService::Stop();
    // Before the program's last turn: nothing of the run is left, and nothing new starts.
    EXPECT_FALSE(QuibVideoService::ActiveStatus());
    EXPECT_EQ(QuibVideoService::QueueLength(), 0u);
    EXPECT_FALSE(QFileInfo::exists(working));
    EXPECT_TRUE(WaitUntil([&] { return !Alive(child); }, 2s));
    // Gives work still queued on the event loop its turn; a waiting link that had survived would
    // start here.
    RunPendingEvents();
    EXPECT_FALSE(QuibVideoService::ActiveStatus());
    EXPECT_FALSE(QFileInfo::exists(downloads_ + "/next.mp4"));
}

TEST_F(QuibVideoServiceTest, AFailureKeepsItsTextOnTheCardLogsOnlyHostsAndRetrySucceeds)
{
    if (!OnLinux())
        GTEST_SKIP() << "the stand-in downloader is a shell script";
    InstallStandIns();
    LogCapture log;
    QuibVideoService::Download(VideoLink::From(QUrl("https://vimeo.com/fail")));
    ASSERT_TRUE(WaitUntil([] { return CardStage() == QuibVideoStatusStage::Failed; }));
    // The card keeps the downloader's message whole, address included. The log line cuts that
    // address down to player.vimeo.com, so neither the part before the host nor the query appears
    // there.
    EXPECT_TRUE(QuibVideoService::CardStatus()->Failure->contains("pw@player.vimeo.com/video/1?token=abc"));
    EXPECT_TRUE(log.Contains("quib video: vimeo.com failed: ERROR: [vimeo] 404: Not Found (player.vimeo.com)"));
    EXPECT_FALSE(log.Contains("token=abc"));
    EXPECT_FALSE(log.Contains("pw@"));

    // From here on the same link is expected to succeed, so the retry needs nothing but the link
    // the service remembers.
    folder_.Write("bin/heal", "");
    QuibVideoService::RetryLastFailed();
    ASSERT_TRUE(WaitUntil([] { return CardStage() == QuibVideoStatusStage::Finished; }));
    EXPECT_TRUE(Holds({"fail.mp4"}));
}

TEST_F(QuibVideoServiceTest, FetchesAMissingDownloaderCheckedAgainstItsPublishedSum)
{
    if (!OnLinux())
        GTEST_SKIP() << "the fetched downloader is a shell script";
    // Only yt-dlp is missing, so it is the one tool the service has to fetch.
    Install("ffmpeg", "#!/bin/sh\nexit 0\n");
    LoopbackServer server;
    // Points the tool downloads at the loopback server until TearDown clears the overrides.
    ServiceAddresses().ApplyOverrides(
        Json::Parse(("{\"videoToolReleases\": \"" + server.Address().toString() + "\"}").toStdString()));
    const auto download = *QuibVideoToolDownloads::For("yt-dlp");
    const QByteArray program = RecordingDownloader;
    // Publishes the sum of listed but hands out program either way: the two agree only when listed
    // is the program itself.
    const auto serve = [&](const QByteArray& listed) {
        // The list has one line per file: the sum in hex, two spaces, the file's name.
        server.Answer(download.ChecksumPath.toUtf8(),
                      {.Body = QCryptographicHash::hash(listed, QCryptographicHash::Sha256).toHex() + "  " +
                               download.AssetName().toUtf8() + "\n"});
        server.Answer(download.Path.toUtf8(), {.Body = program});
    };
    LogCapture log;
    serve("something else");
    QuibVideoService::Download(VideoLink::From(QUrl("https://vimeo.com/fetched")));
    ASSERT_TRUE(WaitUntil([] { return CardStage() == QuibVideoStatusStage::Failed; }));
    EXPECT_TRUE(QuibVideoService::CardStatus()->Failure->startsWith("yt-dlp is needed"));
    EXPECT_TRUE(log.Contains("quib video: could not fetch yt-dlp: the download does not match the checksum"));
    // A download that fails its check must leave nothing behind that a later run could take for
    // the tool.
    EXPECT_TRUE(QDir(QuibVideoService::ToolsFolder()).isEmpty());

    serve(program);
    // Gathered from the signal, as these texts come and go before the wait for the finished stage
    // ends and a look at the end would miss them.
    QStringList preparations;
    QObject::connect(&QuibVideoService::Events(), &QuibVideoEvents::ProgressChanged, &receiver_, [&] {
        if (const auto& status = QuibVideoService::ActiveStatus(); status && status->Preparation)
            preparations << *status->Preparation;
    });
    QuibVideoService::RetryLastFailed();
    ASSERT_TRUE(WaitUntil([] { return CardStage() == QuibVideoStatusStage::Finished; }));
    EXPECT_TRUE(preparations.contains("Downloading yt-dlp")) << preparations.join(", ").toStdString();
    EXPECT_TRUE(preparations.contains("Downloading yt-dlp \u00b7 100%"))
        << preparations.join(", ").toStdString();
    EXPECT_TRUE(log.Contains("quib video: fetched yt-dlp"));
    EXPECT_TRUE(QFileInfo(QuibVideoService::ToolsFolder() + "/yt-dlp").isExecutable());
    EXPECT_TRUE(QFileInfo::exists(QuibVideoService::ToolsFolder() + "/yt-dlp.checked"));
    EXPECT_TRUE(Holds({"fetched.mp4"}));
}

TEST_F(QuibVideoServiceTest, OffersACopiedLinkUntilItsTextIsDismissed)
{
    QClipboard& clipboard = *QGuiApplication::clipboard();
    // Puts the text on the clipboard, waits until it reads back, has the service look and returns
    // the link offered, or an empty string for none. The wait matters because the system may take
    // the text over later than the call.
    const auto copy = [&](const QString& text) {
        clipboard.setText(text);
        EXPECT_TRUE(WaitUntil([&] { return clipboard.text() == text; }));
        QuibVideoService::RefreshClipboardPrompt();
        const auto& prompt = QuibVideoService::Prompt();
        return prompt ? prompt->Text : QString();
    };
    const QString sentence = "look at https://vimeo.com/1 now";
    EXPECT_EQ(copy(sentence), "https://vimeo.com/1");
    QuibVideoService::DismissPrompt();
    EXPECT_FALSE(QuibVideoService::Prompt());
    // The tray asks again each time it opens: the dismissed sentence stays dismissed.
    EXPECT_EQ(copy(sentence), "");
    // Dismissing covers the sentence and the bare link found in it. Another sentence with the same
    // link counts as new, as the next check shows.
    EXPECT_EQ(copy("https://vimeo.com/1"), "");
    EXPECT_EQ(copy("again https://vimeo.com/1"), "https://vimeo.com/1");
    EXPECT_EQ(copy("plain words"), "");
    // The link tried afterwards is a new one that would be offered, so an empty answer can only
    // come from this setting.
    settings_->Update<DropAreaSettings>(DropAreaSettings::Key, [](DropAreaSettings area) {
        area.QuibVideoShowClipboardPrompt = false;
        return area;
    });
    EXPECT_EQ(copy("https://vimeo.com/2"), "");
}

TEST_F(QuibVideoServiceTest, DownloadsForRealFromALoopbackServer)
{
    if (!OnLinux() || !QFileInfo::exists("/usr/bin/yt-dlp") || !QFileInfo::exists("/usr/bin/ffmpeg"))
        GTEST_SKIP() << "needs the system's downloader and ffmpeg";
    // The wrapper goes through its arguments once, taking each from the front and putting the kept
    // ones back at the end. A dropped option takes the value after it along: from --js-runtimes x
    // --no-playlist only --no-playlist remains. It names the real program by full path, since PATH
    // holds bin alone.
    Install("yt-dlp", DroppingWrapper);
    // Linked into bin for the same reason: the tools have to be found there.
    QFile::link("/usr/bin/ffmpeg", bin_ + "/ffmpeg");
    QFile::link("/usr/bin/ffprobe", bin_ + "/ffprobe");
    const QString clip = folder_.Path("clip.mp4");
    // Makes the clip on the spot from a test pattern: one second at 10 frames a second, 64 by 48
    // pixels.
    ASSERT_EQ(QProcess::execute("/usr/bin/ffmpeg",
                                {"-v", "error", "-f", "lavfi", "-i", "testsrc=duration=1:size=64x48:rate=10",
                                 "-pix_fmt", "yuv420p", "-c:v", "libx264", clip}),
              0);
    LoopbackServer server;
    QFile file(clip);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    server.Answer("/clip.mp4", {.Body = file.readAll(), .ContentType = "video/mp4"});

    QuibVideoService::Download(VideoLink::From(server.Url("/clip.mp4")));
    // Waits for either end, so a failure is reported at once with its text and does not use up the
    // 60 seconds.
    ASSERT_TRUE(WaitUntil(
        [] {
            return CardStage() == QuibVideoStatusStage::Finished || CardStage() == QuibVideoStatusStage::Failed;
        },
        60s));
    const auto status = *QuibVideoService::CardStatus();
    ASSERT_EQ(status.Stage, QuibVideoStatusStage::Finished) << status.Failure.value_or("").toStdString();
    EXPECT_TRUE(QFileInfo(*status.FilePath).size() > 1000);
    EXPECT_TRUE(status.FilePath->startsWith(downloads_));
    // Hidden entries count, so a working folder left behind would make this 2.
    EXPECT_EQ(QDir(downloads_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
}

namespace {

// Runs one installer at a time against the loopback server, with a fresh folder as its target.
// Install waits for the end, Serve sets what the server hands out, and Left tells what the
// installer has put down.
class QuibVideoToolInstallerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ServiceAddresses().ApplyOverrides(
            Json::Parse(("{\"videoToolReleases\": \"" + server_.Address().toString() + "\"}").toStdString()));
        download_ = *QuibVideoToolDownloads::For("yt-dlp");
    }
    void TearDown() override { ServiceAddresses().ApplyOverrides(Json()); }

    /// Installs and returns the failure, if any.
    std::optional<QString> Install(const QString& tool = "yt-dlp",
                                   std::function<void(std::optional<double>)> progress = {})
    {
        // The outer optional tells whether the installer has ended, the inner one holds the
        // failure. A success sets the outer and leaves the inner empty, so it is not taken for no
        // answer yet.
        std::optional<std::optional<QString>> result;
        // Declared after result and so destroyed before it, since the callback writes there.
        QuibVideoToolInstaller installer(
            tool, tools_.Path("tools"), progress ? progress : [](std::optional<double>) {},
            [&](std::optional<QString> failure) { result = failure; });
        installer.Start();
        EXPECT_TRUE(WaitUntil([&] { return result.has_value(); }));
        // A run that never ends comes back as a failure text, so it cannot pass for a success.
        return result.value_or(QString("did not end"));
    }

    // The sum is taken from listed and the download from body: the same bytes in both pass the
    // check, different ones fail it. The answer brings status, headers, faults or pacing; its body
    // and content type are always replaced here.
    void Serve(const QuibVideoToolDownload& download, const QByteArray& body, const QByteArray& listed,
               CannedAnswer answer = {})
    {
        server_.Answer(download.ChecksumPath.toUtf8(),
                       {.Body = QCryptographicHash::hash(listed, QCryptographicHash::Sha256).toHex() + "  " +
                                download.AssetName().toUtf8() + "\n",
                        .ContentType = "text/plain"});
        answer.Body = body;
        answer.ContentType = "application/octet-stream";
        server_.Answer(download.Path.toUtf8(), answer);
    }

    // Sorted by name, and empty when the folder does not exist. Folders are listed too, so an
    // unpacking folder left behind would show.
    QStringList Left() const
    {
        return QDir(tools_.Path("tools")).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }

    /// An xz-compressed tar archive of the members of `source`, names taken as given.
    static QByteArray TarXz(const TempFolder& source, const QStringList& members)
    {
        const QString archive = source.Path("a.tar.xz");
        // The archive lies in the source folder itself, where an earlier call with the same source
        // has left one.
        QFile::remove(archive);
        // The P option keeps a leading slash and climbing parts in the names, which tar would
        // otherwise strip. The tests for refused entries depend on it.
        EXPECT_EQ(QProcess::execute("tar", QStringList{"-cJPf", archive, "-C", source.Path()} + members), 0);
        QFile file(archive);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    LoopbackServer server_;
    TempFolder tools_;
    QuibVideoToolDownload download_;
};

} // namespace

TEST_F(QuibVideoToolInstallerTest, PutsAToolInPlaceOnlyWhenItsChecksumMatches)
{
    const QByteArray program = "#!/bin/sh\nexit 0\n";
    const QString name = download_.Files[0];
    Serve(download_, program, program);
    EXPECT_EQ(Install(), std::nullopt);
    EXPECT_EQ(Left(), QStringList({name}));
    EXPECT_EQ(tools_.Read("tools/" + name), program);

    // The good copy has to go first, or the failing installs below could not be shown to leave
    // nothing.
    QFile::remove(tools_.Path("tools/" + name));
    const struct {
        const char* name;
        QByteArray listed;
        CannedAnswer answer;
        const char* failure;
    } cases[] = {
        {"another file's sum", "other", {}, "does not match the checksum"},
        {"a body cut short", program, {.Fault = AnswerFault::TruncatedBody}, ""},
    };
    for (const auto& [label, listed, answer, failure] : cases) {
        Serve(download_, program, listed, answer);
        const auto result = Install();
        ASSERT_TRUE(result) << label;
        // An empty text is contained in any string, so the body cut short only has to fail
        // somehow.
        EXPECT_TRUE(result->contains(failure)) << label << ": " << result->toStdString();
        EXPECT_TRUE(Left().isEmpty()) << label << ": " << Left().join(", ").toStdString();
    }

    server_.Answer(download_.ChecksumPath.toUtf8(), {.Status = 404});
    EXPECT_TRUE(Install()->contains("checksums"));
    // A sum of the right length, 64 hex digits, but listed for another file: the sum is looked up
    // by name, and a list without the name is a failure of its own.
    server_.Answer(download_.ChecksumPath.toUtf8(),
                   {.Body = QByteArray(64, 'a') + "  something-else\n", .ContentType = "text/plain"});
    EXPECT_TRUE(Install()->contains("no checksum"));
    EXPECT_TRUE(Left().isEmpty());
}

TEST_F(QuibVideoToolInstallerTest, ReportsEachNewWholePercentAsTheBodyArrives)
{
    const QByteArray program = "#!/bin/sh\nexit 0\n" + QByteArray(4000, '#');
    // Sent in 4 pieces with pauses between them, so the body does not arrive at once and there is
    // progress to report before the end.
    Serve(download_, program, program, {.Pieces = 4, .Pace = 150ms});
    std::vector<double> fractions;
    // An unknown fraction is noted as -1. At the front it fails the check for more than 0, and
    // anywhere later it breaks the rising order.
    EXPECT_EQ(
        Install("yt-dlp", [&](std::optional<double> fraction) { fractions.push_back(fraction.value_or(-1)); }),
        std::nullopt);
    ASSERT_GE(fractions.size(), 2u) << "a percent before the end";
    // Sorted with no equal neighbours means strictly rising: 0.25, 0.25 would pass the first half
    // and fail the second.
    EXPECT_TRUE(std::ranges::is_sorted(fractions) && std::ranges::adjacent_find(fractions) == fractions.end());
    EXPECT_GT(fractions.front(), 0);
    EXPECT_EQ(fractions.back(), 1.0);
}

TEST_F(QuibVideoToolInstallerTest, FollowsNoRedirectAwayFromHttps)
{
    const QByteArray program = "#!/bin/sh\nexit 0\n";
    // Body and sum agree, so the target of the redirect is the only reason left to refuse.
    Serve(download_, program, program,
          {.Status = 302, .Headers = {{"Location", "http://downloads.example/yt-dlp"}}});
    const auto failure = Install();
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->contains("without https")) << failure->toStdString();
    EXPECT_TRUE(Left().isEmpty());
}

TEST_F(QuibVideoToolInstallerTest, TakesTheWantedFilesOutOfAnArchive)
{
    if (!OnLinux())
        GTEST_SKIP() << "the archive is made with tar";
    const auto ffmpeg = *QuibVideoToolDownloads::For("ffmpeg");
    TempFolder source;
    // The tools lie two folders deep and are expected directly in the tools folder, without the
    // readme.
    source.Write("build/bin/ffmpeg", "ffmpeg");
    source.Write("build/bin/ffprobe", "ffprobe");
    source.Write("build/doc/readme", "text");
    const QByteArray bytes = TarXz(source, {"build"});
    Serve(ffmpeg, bytes, bytes);
    EXPECT_EQ(Install("ffmpeg"), std::nullopt);
    EXPECT_EQ(Left(), QStringList({"ffmpeg", "ffprobe"}));
    EXPECT_TRUE(QFileInfo(tools_.Path("tools/ffmpeg")).isExecutable());

    QFile::remove(source.Path("build/bin/ffmpeg"));
    // Clears the first install, so that Left speaks for the second one alone.
    QDir(tools_.Path("tools")).removeRecursively();
    const QByteArray without = TarXz(source, {"build"});
    Serve(ffmpeg, without, without);
    // One missing file fails the whole install: ffprobe is still in this archive, yet it must not
    // stay behind either.
    EXPECT_TRUE(Install("ffmpeg")->contains("ffmpeg is not in the download."));
    EXPECT_TRUE(Left().isEmpty());
}

TEST_F(QuibVideoToolInstallerTest, RefusesAnArchiveWhoseEntriesLeaveTheFolder)
{
    if (!OnLinux())
        GTEST_SKIP() << "the archive is made with tar";
    const auto ffmpeg = *QuibVideoToolDownloads::For("ffmpeg");
    // Stands for a place the installer must not touch. Its one file bears the tool's name, so an
    // install that followed a link would find it or write over it.
    TempFolder outside;
    outside.Write("ffmpeg", "not from the archive");
    const struct {
        const char* label;
        std::function<void(TempFolder&)> make;
        QStringList members;
        const char* failure;
    } cases[] = {
        {"a link to a folder outside",
         [&](TempFolder& source) {
             QDir().mkpath(source.Path("build"));
             // The entry named bin leads out of the archive, and following it would end at the
             // ffmpeg file outside.
             QFile::link(outside.Path(), source.Path("build/bin"));
         },
         {"build"},
         "a link outside its folder: bin"},
        {"the tool itself a link outside",
         [&](TempFolder& source) {
             QDir().mkpath(source.Path("build"));
             QFile::link(outside.Path("ffmpeg"), source.Path("build/ffmpeg"));
         },
         {"build"},
         "a link outside its folder: ffmpeg"},
        {"a name climbing out",
         [](TempFolder& source) { source.Write("build/ffmpeg", "ffmpeg"); },
         {"build/../build/ffmpeg"},
         "an entry outside its folder: build/../build/ffmpeg"},
        {"an absolute name",
         [](TempFolder& source) { source.Write("build/ffmpeg", "ffmpeg"); },
         {"@absolute"},
         "an entry outside its folder: /"},
    };
    // The sum fits in every case, so the refusal has to come from the entry itself. The climbing
    // name goes by its spelling: build/../build/ffmpeg would end up inside the folder and is still
    // refused.
    for (const auto& [label, make, members, failure] : cases) {
        TempFolder source;
        make(source);
        QStringList names;
        // The full path is known only once the source folder exists, so the table holds a marker
        // that is replaced here. The expected text for it stops at the leading slash.
        for (const QString& member : members)
            names << (member == "@absolute" ? source.Path("build/ffmpeg") : member);
        const QByteArray bytes = TarXz(source, names);
        Serve(ffmpeg, bytes, bytes);
        const auto result = Install("ffmpeg");
        ASSERT_TRUE(result) << label;
        EXPECT_TRUE(result->contains(failure)) << label << ": " << result->toStdString();
        EXPECT_TRUE(Left().isEmpty()) << label << ": " << Left().join(", ").toStdString();
        EXPECT_EQ(outside.Read("ffmpeg"), "not from the archive") << label;
        // Catches a file added beside ffmpeg, which the check of its content would miss.
        EXPECT_EQ(QDir(outside.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList({"ffmpeg"}))
            << label;
    }
}

namespace {

/// A ZIP archive of the named files, made in memory.
QByteArray Zip(const std::vector<std::pair<const char*, QByteArray>>& files, const QString& path)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_TRUE(archive);
    for (const auto& [name, bytes] : files) {
        // The 0 leaves the buffer with the caller: libzip neither copies nor frees it and reads it
        // only on closing, so the files have to live until then.
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        EXPECT_GE(zip_file_add(archive, name, source, ZIP_FL_OVERWRITE), 0);
    }
    // Closing is what writes the archive, so the file can be read only after it.
    EXPECT_EQ(zip_close(archive), 0);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

TEST_F(QuibVideoToolInstallerTest, TakesTheRuntimeOutOfAZipArchive)
{
    const auto deno = *QuibVideoToolDownloads::For("deno");
    const QString name = deno.Files[0];
    TempFolder source;
    // The entry sits in a folder and its name is in capitals, so the match has to ignore both,
    // while the installed file takes its name from the tool's list.
    const QByteArray good =
        Zip({{"readme.txt", "text"}, {("bin/" + name.toUpper()).toUtf8().constData(), "runtime"}},
            source.Path("good.zip"));
    Serve(deno, good, good);
    EXPECT_EQ(Install("deno"), std::nullopt);
    EXPECT_EQ(Left(), QStringList({name}));
    EXPECT_EQ(tools_.Read("tools/" + name), "runtime");

    QDir(tools_.Path("tools")).removeRecursively();
    const QByteArray without = Zip({{"readme.txt", "text"}}, source.Path("without.zip"));
    Serve(deno, without, without);
    EXPECT_TRUE(Install("deno")->contains(name + " is not in the download."));
    EXPECT_TRUE(Left().isEmpty()) << Left().join(", ").toStdString();

    // An entry damaged past its first blocks fails while its ".part" file is half written; none stays.
    std::mt19937 random(7);
    // Random bytes hardly compress, so the stored entry stays close to 1 MiB and a spot 600 KiB
    // into it exists. The fixed seed gives the same bytes on each run.
    QByteArray noise(1024 * 1024, Qt::Uninitialized);
    for (char& byte : noise)
        byte = char(random());
    QByteArray damaged = Zip({{name.toUtf8().constData(), noise}}, source.Path("damaged.zip"));
    // Reads two bytes with the low one first, as ZIP stores numbers. Without the uchar casts a
    // byte from 0x80 up could turn negative and spoil the sum.
    const auto le16 = [&](int at) { return uchar(damaged[at]) | uchar(damaged[at + 1]) << 8; };
    // A local file header is 30 bytes long and holds the lengths of the name and the extra field
    // at 26 and 28; the entry's data follows both. With a 4 letter name and no extra field the
    // changed byte is at 34 + 614400 = 614434.
    damaged[30 + le16(26) + le16(28) + 600 * 1024] ^= 0x55;
    // The sum is that of the damaged archive, so the check passes and the failure comes from
    // unpacking.
    Serve(deno, damaged, damaged);
    EXPECT_TRUE(Install("deno")->contains("cannot read " + name));
    EXPECT_TRUE(Left().isEmpty()) << Left().join(", ").toStdString();
}

TEST(QuibVideoStatusCard, ShowsEachStageWithItsDetailFillAndLines)
{
    using Stage = QuibVideoStatusStage;
    const auto make = [](Stage stage, std::optional<double> fraction) {
        QuibVideoStatus status;
        status.Title = "vimeo.com";
        status.Site = "Vimeo";
        status.Stage = stage;
        status.Fraction = fraction;
        return status;
    };
    // A 500 wide card has a 270 wide track. An unknown fraction fills 0.08 of it, 21.6, and so do
    // the stages other than downloading, even when given 0.5. While downloading, 1.7 is held to
    // the full 270, and -0.5 still shows a stub of 5.
    const struct {
        const char* name;
        QuibVideoStatus status;
        const char* detail;
        double fill;
    } cases[] = {
        {"preparing", make(Stage::Preparing, std::nullopt), "Getting the video from Vimeo", 0.08 * 270},
        {"fraction unknown", make(Stage::Downloading, std::nullopt), "Vimeo", 0.08 * 270},
        {"fraction above one", make(Stage::Downloading, 1.7), "Vimeo", 270},
        {"fraction below zero", make(Stage::Downloading, -0.5), "Vimeo", 5},
        {"converting", make(Stage::Converting, 0.5), "Finishing the file", 0.08 * 270},
        {"cancelling", make(Stage::Cancelling, 0.5), "Cancelling", 0.08 * 270},
    };
    // One card takes all the cases in turn, so Apply has to replace whatever the status before it
    // set.
    QuibVideoStatusCard card(500);
    for (const auto& [name, status, detail, fill] : cases) {
        card.Apply(status);
        EXPECT_EQ(card.DetailText(), detail) << name;
        EXPECT_DOUBLE_EQ(card.FillWidth(), fill) << name;
    }

    QuibVideoStatus failed = make(Stage::Failed, std::nullopt);
    // The bottom line takes the first line that is not blank, trimmed, even though an error
    // follows it.
    failed.Failure = "\n  WARNING: slow\nERROR: gone";
    failed.WaitingCount = 2;
    card.Apply(failed);
    EXPECT_EQ(card.BottomText(), "WARNING: slow");
    EXPECT_TRUE(card.WaitingShown());

    QuibVideoStatusCard narrow(200);
    narrow.Apply(make(Stage::Downloading, 0.5));
    // Half of the 40 wide track gives 20.
    EXPECT_DOUBLE_EQ(narrow.FillWidth(), 20) << "a narrow card keeps a 40 wide track";
    // Times round up, and the unit is picked by the time before rounding: 59.2 becomes 60 s and
    // not a minute, and one second over the hour reads as 2 h.
    EXPECT_EQ(QuibVideoStatusCard::TimeLeft(59.2), "60 s left");
    EXPECT_EQ(QuibVideoStatusCard::TimeLeft(3601), "2 h left");
}

namespace {

/// The trim editor's window as the hand-off sees it.
struct TrimWindowDouble : IQuibVideoTrimWindow {
    // Keeps the callbacks the service passes in; the tests call OnSaved and OnClosed in place of a
    // real window.
    QuibVideoTrimRequest Request;
    int Fronted = 0;
    void BringToFront() override { ++Fronted; }
};

} // namespace

TEST_F(QuibVideoServiceTest, HandsVideosToOneTrimWindowAtATime)
{
    // Owns the doubles, while the service gets plain pointers. Holding them by unique_ptr keeps
    // those pointers valid when the vector grows.
    std::vector<std::unique_ptr<TrimWindowDouble>> windows;
    QuibVideoService::SetTrimEditor([&](QuibVideoTrimRequest request) -> IQuibVideoTrimWindow* {
        windows.push_back(std::make_unique<TrimWindowDouble>());
        windows.back()->Request = std::move(request);
        return windows.back().get();
    });
    const QString first = folder_.Write("Downloads/a.mp4", "a");
    const QString second = folder_.Write("Downloads/b.mp4", "b");
    QuibVideoService::QueueTrim(first);
    QuibVideoService::QueueTrim(second);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->Request.Path, first);
    QuibVideoService::OpenEditor();
    EXPECT_EQ(windows[0]->Fronted, 1) << "an open window only comes forward";

    // A saved clip goes to the tray, and onto the clipboard only when asked.
    const QString clip = folder_.Write("Downloads/a clip.mp4", "clip");
    // A known text, so the later check shows that saving a clip left the clipboard alone; SetUp
    // has turned copying off.
    QGuiApplication::clipboard()->setText("before");
    windows[0]->Request.OnSaved(clip);
    // No file was ever written under this name, and the tray ends up with the first clip only.
    windows[0]->Request.OnSaved(folder_.Path("Downloads/gone.mp4"));
    EXPECT_TRUE(Names().isEmpty()) << "the tray's copy of a clip in the temporary folder is made on the pool";
    EXPECT_TRUE(Holds({"a clip.mp4"}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");

    windows[0]->Request.OnClosed();
    EXPECT_EQ(windows.size(), 1u) << "the next window opens after the close has finished";
    ASSERT_TRUE(WaitUntil([&] { return windows.size() == 2; }));
    EXPECT_EQ(windows[1]->Request.Path, second);
    windows[1]->Request.OnClosed();
    // Lets the work that follows a close run, so the second window counts as gone before the
    // editor is opened again.
    RunPendingEvents();

    // With nothing in the history that still exists the editor opens without a video.
    QuibVideoService::OpenEditor();
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_FALSE(windows[2]->Request.Path);
    windows[2]->Request.OnClosed();
    // The factory refers to the local vector, so it has to be taken back before the test returns.
    QuibVideoService::SetTrimEditor({});
}

TEST_F(QuibVideoServiceTest, AFinishedVideoGoesToTheTrimEditorAndAudioToTheTray)
{
    if (!OnLinux())
        GTEST_SKIP() << "the stand-in downloader is a shell script";
    InstallStandIns();
    // Turns on again what SetUp switched off; the running service has to pick it up without a
    // restart.
    settings_->Update<DropAreaSettings>(DropAreaSettings::Key, [](DropAreaSettings area) {
        area.QuibVideoAutoOpenTrim = true;
        return area;
    });
    std::vector<std::unique_ptr<TrimWindowDouble>> windows;
    QuibVideoService::SetTrimEditor([&](QuibVideoTrimRequest request) -> IQuibVideoTrimWindow* {
        windows.push_back(std::make_unique<TrimWindowDouble>());
        windows.back()->Request = std::move(request);
        return windows.back().get();
    });
    QuibVideoService::Download(VideoLink::From(QUrl("https://vimeo.com/film")));
    ASSERT_TRUE(WaitUntil([&] { return windows.size() == 1; }));
    EXPECT_EQ(windows[0]->Request.Path, downloads_ + "/film.mp4");
    // The video is handed to the editor in place of the tray, so the tray stays empty until a clip
    // is saved.
    EXPECT_TRUE(Names().isEmpty());

    QuibVideoService::Download(VideoLink::From(QUrl("https://soundcloud.com/band/song")));
    // The film's card may still show the finished stage, so the host is checked as well; otherwise
    // the wait could end before the song has begun.
    ASSERT_TRUE(WaitUntil([] {
        return QuibVideoService::CardStatus() &&
               QuibVideoService::CardStatus()->Source.host() == "soundcloud.com" &&
               CardStage() == QuibVideoStatusStage::Finished;
    }));
    // Both files end in mp4, so it is not the file's ending that sends the song to the tray and
    // the film to the editor.
    EXPECT_TRUE(Holds({"song.mp4"}));
    EXPECT_EQ(windows.size(), 1u);
    windows[0]->Request.OnClosed();
    QuibVideoService::SetTrimEditor({});
}
