/*
 * Makes a nine-second clip with ffmpeg, cuts it with the arguments QuibVideoTrimExport builds, and
 * measures the result with ffprobe. One selection feeds the file name, the arguments and the
 * progress calculation, so all three must agree on it. Each process is waited for before its exit
 * code or output is read.
 */
#include "VorleQuib.App/Features/Tray/TrayFileConverter.h"
#include "VorleQuib.Core/Tray/QuibVideoTrim.h"
#include "support/Support.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace VorleQuib;

// The trim call run through the real ffmpeg: the cut has the selection's length and the progress lines reach
// 100.
TEST(QuibVideoTrimCut, CutsTheSelectionWithFfmpegAndReportsProgress)
{
    const std::optional<QString> ffmpeg = TrayFileConverter::FfmpegPath();
    const QString ffprobe = QStandardPaths::findExecutable("ffprobe");
    if (!ffmpeg || ffprobe.isEmpty())
        GTEST_SKIP() << "needs ffmpeg and ffprobe";
    TempFolder folder;
    const QString source = folder.Path("clip.mp4");
    QProcess make;
    make.start(*ffmpeg, {"-v", "error", "-f", "lavfi", "-i", "testsrc=d=9:s=160x90:r=25", "-f", "lavfi", "-i",
                         "sine=d=9", "-shortest", "-c:v", "libx264", "-c:a", "aac", source});
    ASSERT_TRUE(make.waitForFinished(60000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();

    // 2.5 s long. The name shows whole seconds, so the start of 1.5 appears as 2 in "2-4s" while
    // the cut itself keeps the half second.
    const QuibVideoTrimSelection selection{1.5, 4};
    const QString output = folder.Path(QuibVideoTrimExport::OutputName(source, selection));
    EXPECT_EQ(QFileInfo(output).fileName(), "clip trim 2-4s.mp4");
    QProcess cut;
    cut.start(*ffmpeg, QuibVideoTrimExport::FfmpegArguments(source, selection, output));
    ASSERT_TRUE(cut.waitForFinished(60000));
    ASSERT_EQ(cut.exitCode(), 0) << cut.readAllStandardError().toStdString();
    // Lines without a percentage give nothing and are skipped, so this ends up holding the final
    // percentage reported.
    std::optional<double> last;
    for (const QByteArray& line : cut.readAllStandardOutput().split('\n'))
        if (const auto percent =
                QuibVideoTrimExport::Progress(QString::fromUtf8(line).trimmed(), selection.Length()))
            last = percent;
    ASSERT_TRUE(last.has_value());
    EXPECT_NEAR(*last, 100, 5);

    QProcess probe;
    probe.start(ffprobe, {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", output});
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_NEAR(probe.readAllStandardOutput().trimmed().toDouble(), 2.5, 0.1);
    QProcess streams;
    streams.start(ffprobe, {"-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0", output});
    ASSERT_TRUE(streams.waitForFinished(30000));
    // The text ends in a line break, so split leaves an empty last entry; mid(0, 2) keeps just the
    // two codec names.
    EXPECT_EQ(streams.readAllStandardOutput().split('\n').mid(0, 2), (QList<QByteArray>{"h264", "aac"}));
}
