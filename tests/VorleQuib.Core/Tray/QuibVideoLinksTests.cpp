#include "VorleQuib.Core/Tray/DropAreaSettings.h"
#include "support/Support.h"

using namespace VorleQuib;

TEST(QuibVideoLinks, FindsTheFirstWebLinkOnASupportedSite)
{
    const struct {
        const char* text;
        const char* link;
    } cases[] = {
        {"watch https://youtu.be/abc\u00a0now", "https://youtu.be/abc"},
        {"https://youtu.be/abc\u202fwatch this", "https://youtu.be/abc"},
        {"https://youtu.be/abc\u3000\u2028next", "https://youtu.be/abc"},
        {"https://example.org/x https://youtu.be/abc", ""},
        {"HTTPS://M.YOUTUBE.COM/watch?v=1", "HTTPS://M.YOUTUBE.COM/watch?v=1"},
        {"https://user@vimeo.com:8443/1", "https://user@vimeo.com:8443/1"},
        {"https://notyoutube.com/x", ""},
        {"https://music.youtube.com/watch?v=1", "https://music.youtube.com/watch?v=1"},
        {"ftp://youtube.com/x", ""},
        // As browsers copy them: characters that a strict reading refuses.
        {"https://www.youtube.com/watch?v=1&list=a|b^c", "https://www.youtube.com/watch?v=1&list=a|b^c"},
        {"   ", ""},
    };
    for (const auto& [text, link] : cases) {
        const auto found = QuibVideoLinks::VideoUrl(QString(text));
        EXPECT_EQ(found ? found->toString() : QString(), QUrl(link).toString()) << text;
    }
    EXPECT_FALSE(QuibVideoLinks::VideoUrl(std::nullopt));

    EXPECT_TRUE(QuibVideoLinks::IsAudio(QUrl("https://music.youtube.com/x")));
    EXPECT_TRUE(QuibVideoLinks::IsAudio(QUrl("https://artist.bandcamp.com/track")));
    EXPECT_FALSE(QuibVideoLinks::IsAudio(QUrl("https://www.youtube.com/x")));
    EXPECT_TRUE(QuibVideoLinks::IsYouTube(QUrl("https://music.youtube.com/x")));
    EXPECT_FALSE(QuibVideoLinks::IsYouTube(QUrl("https://vimeo.com/x")));
    EXPECT_EQ(QuibVideoLinks::SiteName(QUrl("https://mobile.twitter.com/x")), "X");
    EXPECT_EQ(QuibVideoLinks::SiteName(QUrl("https://www.example.www.org/x")), "example.org");
    EXPECT_EQ(QuibVideoLinks::SiteName(QUrl("https://www.example.org/x"), "Generic"), "Generic");
}

TEST(QuibVideoDownloadQuality, NamesQualitiesAndSelectsFormats)
{
    using namespace QuibVideoDownloadQualities;
    EXPECT_EQ(Title(QuibVideoDownloadQuality::P2160), "4K");
    EXPECT_EQ(Title(QuibVideoDownloadQuality(9)), "Automatic");
    EXPECT_EQ(FormatSelector(QuibVideoDownloadQuality::Automatic), "bv*+ba/b");
    EXPECT_EQ(FormatSelector(QuibVideoDownloadQuality::P720),
              "(bv*[height=720]+ba/bv*[height=480]+ba/bv*[height=360]+ba/bv*[height=240]+ba/bv*[height=144]+ba/"
              "b[height<=720])");
    const QString fourK = FormatSelector(QuibVideoDownloadQuality::P2160);
    EXPECT_TRUE(fourK.startsWith("(bv*[height=2160]+ba/") && fourK.endsWith("/b[height<=2160])")) << fourK;
}

TEST(DropAreaSettings, ReadsDefaultsClampsAndSwitchesTheDownloaderOnOnce)
{
    const auto read = [](const char* text) { return FromJsonRepaired<DropAreaSettings>(Json::Parse(text)); };
    EXPECT_EQ(read("{}"), DropAreaSettings{});
    EXPECT_EQ(read(R"({"size": {"width": {"value": 30}}})").ResolvedSize(), (GridSize{{24}, {2}}));
    EXPECT_EQ(read(R"({"size": {"width": 3, "height": 5}})").ResolvedSize(), (GridSize{{8}, {2}}));
    EXPECT_EQ(read(R"({"quibVideoDownloadQuality": "P1080"})").QuibVideoDownloadQuality,
              QuibVideoDownloadQuality::P1080);
    EXPECT_EQ(read(R"({"quibVideoDownloadQuality": "best"})").QuibVideoDownloadQuality,
              QuibVideoDownloadQuality::Automatic);

    const DropAreaSettings older =
        read(R"({"quibVideoEnabled": false, "quibVideoShowClipboardPrompt": false})");
    const DropAreaSettings started = older.WithQuibVideoTurnedOnOnce();
    EXPECT_TRUE(started.QuibVideoEnabled && started.QuibVideoShowClipboardPrompt &&
                started.QuibVideoTurnedOnOnce);
    DropAreaSettings switchedOff = started;
    switchedOff.QuibVideoEnabled = false;
    EXPECT_EQ(switchedOff.WithQuibVideoTurnedOnOnce(), switchedOff);
    EXPECT_EQ(
        ToJson(DropAreaSettings{}).Write(),
        R"({"size":{"width":{"value":11},"height":{"value":2}},"quibVideoEnabled":true,)"
        R"("quibVideoShowClipboardPrompt":true,"quibVideoTurnedOnOnce":false,"quibVideoAutoOpenTrim":true,)"
        R"("quibVideoCopyFinishedFile":true,"quibVideoDownloadQuality":"automatic",)"
        R"("quibVideoDownloadFolderPath":"","quibVideoShowsCompletionCard":true})");
}
