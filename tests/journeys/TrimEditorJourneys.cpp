// The trim editor as a person meets it: a finished download opens it with its frames; play, a press on the
// strip, the two handles dragged inward and Save give a clip of the selected length beside the video, which
// the tray then holds. Opened from the tray while its downloads are gone it lists them dimmed and edits
// nothing; it closes with its window.

#include "DownloadedClip.h"
#include "support/Journey.h"
#include "support/SeededData.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace VorleQuib;
using namespace VorleQuib::Testing;

namespace {

double ProbedLength(const QString& path)
{
    QProcess probe;
    probe.start(QStandardPaths::findExecutable("ffprobe"),
                {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path});
    probe.waitForFinished(30000);
    return probe.readAllStandardOutput().trimmed().toDouble();
}

} // namespace

TEST(TrimEditor, AFinishedDownloadOpensPlaysAndSavesTheSelectedRange)
{
    if (Journey::UnderWine())
        GTEST_SKIP() << "Wine plays no video through Media Foundation, and this desktop has no Windows ffmpeg";
    const DownloadedClip clip;
    if (!clip.Ready())
        GTEST_SKIP() << "needs ffmpeg and ffprobe";
    const QString downloads = clip.Downloads();
    SeededData data(clip.Settings());
    Journey app(JourneyOptions{.Environment = {{"PATH", clip.Bin()}}, .DataHome = data.Home()});
    ASSERT_TRUE(app.WaitForLog("island loaded "));

    QProcess stage;
    CopyVideoLink(stage, "https://vimeo.com/clip");
    OpenTrayUntil(app, "Video link copied");
    app.Click("Download");

    // The editor comes up on the finished video, first with its card, then with frames and the range.
    ASSERT_TRUE(app.Find("Editing clip.mp4", 30s));
    ASSERT_TRUE(app.WaitUntilGone("Preparing the video", 30s));
    ASSERT_TRUE(app.Find("0:00 – 0:06"));
    app.Screenshot("editor-loaded");
    // The strip lies 20 inside the panel's sides and 12 above its bottom, 60 high; the buttons keep 16 from
    // the sides and 100 from the bottom.
    const QRect play = app.Get("Play or pause").Bounds;
    const QRect save = app.Get("Save").Bounds;
    const int stripY = save.bottom() + 100 - 12 - 30;
    const int left = play.left() + 4;
    const int right = save.right() - 4;
    const int width = right - left;
    ASSERT_GT(width, 300);

    app.Click("Play or pause");
    app.WaitFor([] { return false; }, 1500ms);
    app.Screenshot("editor-playing");
    app.Click("Play or pause");

    // Apart by more than a double click's time, so that each press starts a drag of its own.
    const auto apart = [&] { app.WaitFor([] { return false; }, 800ms); };
    app.Click(QPoint(left + width / 2, stripY));
    apart();
    app.Drag(QPoint(left + 16, stripY), QPoint(left + width / 6 + 19, stripY));
    apart();
    app.Drag(QPoint(right - 16, stripY), QPoint(right - width / 6 - 19, stripY));
    apart();
    app.Screenshot("editor-trimmed");
    // A little over a sixth in from each end: just past 1 s and short of 5 s, shown in whole seconds down.
    ASSERT_TRUE(app.Find("0:01 – 0:05", 5s) || app.Find("0:01 – 0:04", 5s)) <<
        [&] {
            QStringList names;
            for (const AccessibleElement& element : app.Elements())
                if (element.Name.contains(" – "))
                    names << element.Name +
                                 QString(" at %1,%2").arg(element.Bounds.x()).arg(element.Bounds.y());
            return QString("strip %1..%2 at %3; ").arg(left).arg(right).arg(stripY) + names.join(", ");
        }()
            .toStdString();

    app.Click("Save");
    ASSERT_TRUE(app.Find("Saved", 60s));
    app.Screenshot("editor-saved");
    const QStringList clips = QDir(downloads).entryList({"clip trim *.mp4"});
    ASSERT_EQ(clips.size(), 1);
    EXPECT_EQ(clips.front(), "clip trim 1-5s.mp4");
    EXPECT_NEAR(ProbedLength(downloads + "/" + clips.front()), 4, 0.35);
    app.Click("Dismiss");
    EXPECT_TRUE(app.WaitUntilGone("Saved"));

    app.Click("Close");
    EXPECT_TRUE(app.WaitUntilGone("Editing clip.mp4"));
    // The saved clip is in the tray.
    OpenTrayUntil(app, "clip trim 1-5s.mp4");
    EXPECT_TRUE(app.Find("clip trim 1-5s.mp4", 5s));
    app.Screenshot("tray-with-the-clip");
    app.End();
}

// With no file open, every listed download is compared with nothing: the missing one shows dimmed, a press
// on it changes nothing, and the editor stays empty until its window closes.
TEST(TrimEditor, OpensEmptyFromTheTrayWhenItsDownloadsAreGone)
{
    SeededData data(R"("openingWorkspace": "tray")");
    Journey app(JourneyOptions{.DataHome = data.Home()});
    ASSERT_TRUE(app.WaitForLog("island loaded "));
    const QString gone = Journey::UnderWine() ? "C:\\gone\\old clip.mp4" : "/gone/old clip.mp4";
    WriteFile(app.DataFolder() + "/quib_video_history.json",
              QString(R"([{"id": "0f8fad5b-d9cb-469f-a165-70867728950e", "path": "%1", "fileSize": 1200,
                      "completedAt": "2026-03-02T12:00:00.0000000+00:00"}])")
                  .arg(QString(gone).replace("\\", "\\\\"))
                  .toUtf8());

    OpenTrayUntil(app, "Recent downloads");
    app.Click("Recent downloads");
    ASSERT_TRUE(app.Find("No video to trim", 20s));
    EXPECT_TRUE(app.Find("1 recent download"));
    EXPECT_TRUE(app.Find("No longer at " + gone));
    app.Screenshot("editor-empty");
    app.Click("old clip.mp4");
    app.WaitFor([] { return false; }, 800ms);
    EXPECT_TRUE(app.Find("No video to trim", 2s));
    EXPECT_FALSE(app.Find("Preparing the video", 1s));

    app.Click("Close");
    EXPECT_TRUE(app.WaitUntilGone("No video to trim"));
    EXPECT_FALSE(app.Log().filter("could not open").size());
    app.End();
}
