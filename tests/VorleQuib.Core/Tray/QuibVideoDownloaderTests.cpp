#include "VorleQuib.Core/Tray/DropAreaSettings.h"
#include "VorleQuib.Core/Tray/QuibVideoCommand.h"
#include "VorleQuib.Core/Tray/QuibVideoToolDownloads.h"
#include "support/Support.h"

using namespace VorleQuib;

namespace {

const Guid RequestId = QUuid::fromString(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"));

QString After(const QStringList& arguments, const QString& option)
{
    const auto at = arguments.indexOf(option);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
}

} // namespace

TEST(QuibVideoCommand, BuildsTheDownloadersArguments)
{
    DropAreaSettings settings;
    settings.QuibVideoDownloadQuality = QuibVideoDownloadQuality::P720;
    const QString text = "https://www.YouTube.com/watch?v=a%20b";
    const QStringList video = QuibVideoCommand::Arguments(QUrl(text), text, settings, "/d", "/t/ffmpeg",
                                                          RequestId, QStringLiteral("deno:/t/deno"));
    EXPECT_EQ(video.mid(0, 5),
              QStringList({"--ignore-config", "--no-playlist", "--no-simulate", "--newline", "--progress"}));
    EXPECT_EQ(After(video, "-f"),
              "(bv*[height=720]+ba/bv*[height=480]+ba/bv*[height=360]+ba/bv*[height=240]+ba/"
              "bv*[height=144]+ba/b[height<=720])");
    EXPECT_EQ(After(video, "--output"), "%(title).180B [%(id)s] 6f9619ff.%(ext)s");
    EXPECT_EQ(video.filter("temp:").value(0), "temp:/d/.quib-video-6F9619FF-8B86-D011-B42D-00C04FC964FF");
    EXPECT_EQ(After(video, "--ffmpeg-location"), "/t/ffmpeg");
    EXPECT_EQ(After(video, "--js-runtimes"), "deno:/t/deno");
    EXPECT_EQ(video.last(), text);
    EXPECT_EQ(video.filter("__QV_VIDEO_PROGRESS__").value(0).count(u'\t'), 6);
    EXPECT_EQ(video.filter("__QV_VIDEO_INFO__").value(0).count(u'\t'), 6);

    const QString song = "https://soundcloud.com/a/b";
    const QStringList audio =
        QuibVideoCommand::Arguments(QUrl(song), song, settings, "/d", "/t/ffmpeg", RequestId, std::nullopt);
    for (const char* absent : {"--merge-output-format", "--recode-video", "-S", "--js-runtimes"})
        EXPECT_FALSE(audio.contains(absent)) << absent;
    EXPECT_EQ(After(audio, "-f"), "bestaudio/best");
    EXPECT_EQ(audio.last(), song);
}

TEST(QuibVideoCommand, NamesTheMissingTool)
{
    const QUrl youtube("https://youtu.be/x");
    const QUrl vimeo("https://vimeo.com/1");
    EXPECT_EQ(QuibVideoCommand::MissingTool(vimeo, false, false, false), "yt-dlp");
    EXPECT_EQ(QuibVideoCommand::MissingTool(vimeo, true, false, true), "ffmpeg");
    EXPECT_EQ(QuibVideoCommand::MissingTool(youtube, true, true, false), "deno");
    EXPECT_FALSE(QuibVideoCommand::MissingTool(vimeo, true, true, false));
    EXPECT_EQ(QuibVideoCommand::WingetPackages(false, true, false),
              QStringList({"yt-dlp.yt-dlp", "DenoLand.Deno"}));
}

TEST(QuibVideoCommand, SearchesTheToolsFolderThenThePathBySystem)
{
    QStringList tried;
    const auto record = [&](const QString& path) {
        tried << path;
        return false;
    };
    QuibVideoCommand::FindTool("ffmpeg", "C:/tools", "C:\\A; ;\"C:\\B\"", PathRules::ForWindows(), record);
    EXPECT_EQ(tried, QStringList({"C:/tools/ffmpeg.exe", "C:\\A/ffmpeg.exe", "C:\\B/ffmpeg.exe"}));
    tried.clear();
    QuibVideoCommand::FindTool("yt-dlp.EXE", "C:/tools", "", PathRules::ForWindows(), record);
    EXPECT_EQ(tried, QStringList({"C:/tools/yt-dlp.EXE"}));
    tried.clear();
    QuibVideoCommand::FindTool("deno", "/data/tools", "/usr/bin::/opt/bin:", PathRules::ForLinux(), record);
    EXPECT_EQ(tried, QStringList({"/data/tools/deno", "/usr/bin/deno", "/opt/bin/deno"}));

    const auto found = QuibVideoCommand::FindTool("node", "/t", "/a:/b", PathRules::ForLinux(),
                                                  [](const QString& path) { return path.startsWith("/b"); });
    EXPECT_EQ(found, "/b/node");

    EXPECT_EQ(
        QuibVideoCommand::SearchPath({" ;C:\\P;", std::nullopt, "C:\\M", "C:\\L"}, PathRules::ForWindows()),
        "C:\\P;C:\\M;C:\\L/Microsoft/WinGet/Links");
    EXPECT_EQ(QuibVideoCommand::SearchPath({"/usr/bin:", "", "", ""}, PathRules::ForLinux()), "/usr/bin");
}

TEST(QuibVideoToolDownloads, DescribesEachSystemsReleases)
{
    const auto windows = QuibVideoToolDownloads::For("ffmpeg", PathRules::ForWindows());
    ASSERT_TRUE(windows);
    EXPECT_EQ(windows->Archive(), ToolArchive::Zip);
    EXPECT_EQ(windows->Files, QStringList({"ffmpeg.exe", "ffprobe.exe"}));
    EXPECT_EQ(windows->AssetName(), "ffmpeg-master-latest-win64-gpl.zip");
    const auto linux = QuibVideoToolDownloads::For("ffmpeg", PathRules::ForLinux());
    EXPECT_EQ(linux->Archive(), ToolArchive::TarXz);
    EXPECT_EQ(QuibVideoToolDownloads::For("yt-dlp", PathRules::ForLinux())->Archive(), ToolArchive::None);
    EXPECT_EQ(QuibVideoToolDownloads::For("deno", PathRules::ForWindows())->Files, QStringList({"deno.exe"}));
    EXPECT_FALSE(QuibVideoToolDownloads::For("Deno"));

    EXPECT_EQ(QuibVideoToolDownloads::WantedFile("ffmpeg-master/bin/FFMPEG.EXE", windows->Files), "ffmpeg.exe");
    EXPECT_FALSE(QuibVideoToolDownloads::WantedFile("bin\\ffplay.exe", windows->Files));
    for (const char* name :
         {"/usr/bin/ffmpeg", "\\bin\\ffmpeg", "C:ffmpeg", "a/../../ffmpeg", "..\\ffmpeg", ".."})
        EXPECT_TRUE(QuibVideoToolDownloads::LeavesFolder(name)) << name;
    for (const char* name : {"ffmpeg-master/bin/ffmpeg", "a/..b/ffmpeg", "./bin/", "bin/..."})
        EXPECT_FALSE(QuibVideoToolDownloads::LeavesFolder(name)) << name;

    const Instant check = std::chrono::sys_days(std::chrono::year(2026) / 5 / 1) + 23h;
    EXPECT_TRUE(QuibVideoToolDownloads::UpdateDue(std::nullopt, check));
    EXPECT_FALSE(QuibVideoToolDownloads::UpdateDue(check, check + 23h + 59min));
    EXPECT_TRUE(QuibVideoToolDownloads::UpdateDue(check, check + 24h));
    EXPECT_TRUE(QuibVideoToolDownloads::UpdateDue(check, check - 1min));

    EXPECT_TRUE(QuibVideoToolDownloads::IsInside(QString("C:/Data/Tools/yt-dlp.exe"), "c:\\data\\tools\\",
                                                 PathRules::ForWindows()));
    EXPECT_FALSE(QuibVideoToolDownloads::IsInside(QString("/data/tools/sub/yt-dlp"), "/data/tools",
                                                  PathRules::ForLinux()));
    EXPECT_FALSE(
        QuibVideoToolDownloads::IsInside(QString("/data/Tools/yt-dlp"), "/data/tools", PathRules::ForLinux()));
    EXPECT_FALSE(QuibVideoToolDownloads::IsInside(std::nullopt, "/data/tools", PathRules::ForLinux()));
}

TEST(QuibVideoToolDownloads, FindsTheFilesSumInAChecksumList)
{
    const QByteArray a(64, 'a');
    const QByteArray b = QByteArray(63, 'b') + 'C';
    const struct {
        QByteArray list;
        const char* name;
        std::optional<QByteArray> sum;
    } cases[] = {
        {a + "  yt-dlp.exe\n" + b + "  yt-dlp_linux\n", "yt-dlp_linux", b.toLower()},
        {a + " *deno.zip\r\n", "deno.zip", a},
        {a + "\n", "anything.zip", a},
        {a + "  other.zip\n", "deno.zip", std::nullopt},
        {a + "\n" + b + "\n", "deno.zip", std::nullopt},
        {"not a sum  deno.zip\n", "deno.zip", std::nullopt},
        {"", "deno.zip", std::nullopt},
    };
    for (const auto& [list, name, sum] : cases)
        EXPECT_EQ(QuibVideoToolDownloads::ChecksumFor(list, name), sum) << list.constData();
}
