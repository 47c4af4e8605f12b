/*
 * Checks the reading of video frames and the playing of video against a clip that ffmpeg makes on
 * the spot. The clip is red and then blue, so the colour at the centre of a picture tells which
 * half it came from. Tests that need the clip are skipped when it cannot be made or under Wine.
 * The player reports frames and failures through signals, so its test waits for conditions instead
 * of reading results straight after a call.
 */
#include "VorleQuib.Platform/Video/VideoPlayback.h"
#include "support/Support.h"

#include <QProcess>
#include <QStandardPaths>

using namespace VorleQuib;

namespace {

/// A 4-second clip whose picture is red for its first half and blue for the rest, with a tone.
QString MakeClip(const TempFolder& folder)
{
    // An empty result means that there is no clip, and callers skip their test on it.
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (ffmpeg.isEmpty())
        return {};
    const QString clip = folder.Path("clip.mp4");
    QProcess make;
    // At 25 frames a second, "-g 10" puts at most 10 frames, or 0.4 s, between key frames, so a
    // seek has little to decode before its picture.
    make.start(ffmpeg, {"-v",
                        "error",
                        "-f",
                        "lavfi",
                        "-i",
                        "color=c=red:d=2:s=160x96:r=25",
                        "-f",
                        "lavfi",
                        "-i",
                        "color=c=blue:d=2:s=160x96:r=25",
                        "-f",
                        "lavfi",
                        "-i",
                        "sine=d=4",
                        "-filter_complex",
                        "[0:v][1:v]concat=n=2:v=1[v]",
                        "-map",
                        "[v]",
                        "-map",
                        "2:a",
                        "-g",
                        "10",
                        "-c:v",
                        "libx264",
                        "-pix_fmt",
                        "yuv420p",
                        "-c:a",
                        "aac",
                        "-shortest",
                        clip});
    make.waitForFinished(60000);
    return make.exitCode() == 0 ? clip : QString();
}

// The bounds are loose because lossy coding and colour conversion shift pure red a little.
bool Reddish(const QImage& image)
{
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    return centre.red() > 180 && centre.blue() < 80;
}

bool Bluish(const QImage& image)
{
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    return centre.blue() > 180 && centre.red() < 80;
}

} // namespace

// The length and the pictures at given times come from the file itself, scaled to cover the size asked for.
TEST(VideoFrames, ReadsTheLengthAndPicturesAtTimes)
{
    TempFolder folder;
    // Comes before the skips, so a file that is no video is tried even where no clip can be made.
    EXPECT_THROW(VideoFrames::Duration(folder.Write("broken.mp4", "not a video")), std::exception);
    if (RunsUnderWine())
        GTEST_SKIP() << "the clips are made by the system's ffmpeg, which Wine's programs do not find";
    const QString clip = MakeClip(folder);
    if (clip.isEmpty())
        GTEST_SKIP() << "needs ffmpeg";

    EXPECT_NEAR(VideoFrames::Duration(clip), 4, 0.1);
    std::vector<QImage> pictures;
    // The colour changes at 2 s, so 0.5 must give red and 3.5 blue, in the order asked for.
    VideoFrames::Thumbnails(clip, {0.5, 3.5}, QSize(180, 110), {},
                            [&](QImage picture) { pictures.push_back(std::move(picture)); });
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_TRUE(Reddish(pictures[0]));
    EXPECT_TRUE(Bluish(pictures[1]));
    for (const QImage& picture : pictures) {
        EXPECT_GE(picture.width(), 180);
        EXPECT_GE(picture.height(), 110);
        // Covering means that one side fits exactly and the other may run over: 160x96 needs a
        // factor of 1.125 for the width and about 1.146 for the height; the larger wins and gives
        // about 183x110.
        EXPECT_TRUE(picture.width() == 180 || picture.height() == 110);
    }
}

// A paused player shows the picture where it is put; playing moves its position on.
TEST(VideoPlayer, ShowsThePictureWhereItIsPutAndPlaysOn)
{
    if (RunsUnderWine())
        GTEST_SKIP() << "the clips are made by the system's ffmpeg, which Wine's programs do not find";
    TempFolder folder;
    const QString clip = MakeClip(folder);
    if (clip.isEmpty())
        GTEST_SKIP() << "needs ffmpeg";

    const std::unique_ptr<VideoPlayer> player = VideoPlayer::Open(clip);
    QImage last;
    QString failure;
    QObject::connect(player.get(), &VideoPlayer::FrameChanged, [&](const QImage& frame) { last = frame; });
    QObject::connect(player.get(), &VideoPlayer::Failed, [&](const QString& message) { failure = message; });
    ASSERT_TRUE(WaitUntil([&] { return !last.isNull() || !failure.isEmpty(); })) << "no first picture";
    ASSERT_TRUE(failure.isEmpty()) << failure;
    EXPECT_TRUE(Reddish(last));

    player->SetPosition(3);
    // `last` holds the red picture until the seek delivers a new one, hence the wait.
    EXPECT_TRUE(WaitUntil([&] { return !last.isNull() && Bluish(last); }));
    player->SetPosition(0.2);
    player->Play();
    EXPECT_TRUE(WaitUntil([&] { return player->Position() > 0.6; }));
    player->Pause();
    const double paused = player->Position();
    // Playing started at 0.2 and was seen past 0.6, which leaves a slow machine almost 3 s to get
    // to the pause.
    EXPECT_LT(paused, 3.5);
    EXPECT_TRUE(failure.isEmpty()) << failure;
}
