/*
 * Runs conversions into temporary folders and checks the returned name, the content on disk and,
 * after a failure, the message, the log and what is left in the output folder. Sources are written
 * by the tests, and errors reach the checks as text through one helper that catches them. The tool
 * search path is state shared by the whole program, so a test that replaces it resets it before
 * its checks. Tests that need a real ffmpeg are skipped where the converter finds none.
 */
#include "VorleQuib.App/Features/Tray/TrayFileConverter.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Documents/DocumentReader.h"
#include "VorleQuib.Core/Tray/PathRules.h"
#include "support/Support.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

#include <thread>

using namespace VorleQuib;
using To = TrayConversionFormat;
using Kind = TrayConversionKind;

namespace {

// Gives a 64x32 PNG with a blue 16x16 square at the top left, and red or full transparency
// elsewhere. A failed save is reported but the path still comes back, so later checks of that test
// can fail as well.
QString Picture(const TempFolder& folder, const QString& name, bool transparent = false)
{
    QImage image(64, 32, QImage::Format_ARGB32);
    image.fill(transparent ? Qt::transparent : QColor(200, 40, 40));
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the image is saved.
    QPainter(&image).fillRect(0, 0, 16, 16, QColor(20, 20, 200));
    const QString path = folder.Path(name);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// The empty last argument is a stop token without a source, so a conversion started here cannot be
// cancelled.
QString Convert(const QString& source, Kind kind, To format, const QString& folder)
{
    return TrayFileConverter::Convert(source, kind, format, folder, {});
}

// An empty result means that no ConversionError was thrown. Exceptions unrelated to it pass
// through and fail the test.
QString FailureOf(const std::function<void()>& convert)
{
    try {
        convert();
    } catch (const ConversionError& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

// Hidden entries and folders are included so that a leftover scratch file shows up, and sorting by
// name lets the result be compared with a fixed list.
QStringList Listing(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

/// ffmpeg from the system for the tests that need it; the tools folder of the tests is empty.
bool HasFfmpeg()
{
    // Asks the converter's own lookup, so a test is skipped on the same answer that the conversion
    // would get.
    return TrayFileConverter::FfmpegPath().has_value();
}

} // namespace

TEST(TrayFileConverter, ConvertsDocumentsWithoutOverwriting)
{
    TempFolder folder;
    const QString source = folder.Write("in/report.html", "<h1>Report</h1><p>Body <b>bold</b></p>");
    const QString out = folder.Path("out");
    QDir().mkpath(out);
    EXPECT_EQ(QFileInfo(Convert(source, Kind::Document, To::Pdf, out)).fileName(), "report.pdf");
    // The name is taken by the first run, so the second file gets a number and both remain.
    EXPECT_EQ(QFileInfo(Convert(source, Kind::Document, To::Pdf, out)).fileName(), "report 2.pdf");

    const QString docx = Convert(source, Kind::Document, To::Docx, out);
    const TextDocument read = DocumentReader::Read(docx);
    // Stops the test here if the count is wrong, because the next lines index both paragraphs.
    ASSERT_EQ(read.Paragraphs.size(), 2u);
    EXPECT_EQ(read.Paragraphs[0].Level, 1);
    EXPECT_TRUE(read.Paragraphs[1].Runs.back().Bold);
    // Nothing has written the text file yet and the read is empty, so the content checked below
    // must come from the conversion that follows.
    EXPECT_EQ(folder.Read("out/report.txt"), QByteArray());
    Convert(source, Kind::Document, To::Txt, out);
    // The heading and the paragraph are joined by CRLF, with no line end after the last one, and
    // the bold run leaves just its text.
    EXPECT_EQ(folder.Read("out/report.txt"), "Report\r\nBody bold");
}

TEST(TrayFileConverter, RefusesMostlyUnencodableTextAsPdfAndUnreadableDocuments)
{
    TempFolder folder;
    const QString chinese =
        folder.Write("chinese.txt", QString::fromUtf8("这是一段中文文字，不能写成 PDF。").toUtf8());
    const QString out = folder.Path("out");
    QDir().mkpath(out);
    EXPECT_EQ(FailureOf([&] { Convert(chinese, Kind::Document, To::Pdf, out); }),
              Strings::Get("ConvertPdfCharacters"));
    // The refusal leaves neither a partial PDF nor a scratch file. The same text then converts to
    // DOCX, so the target is what was refused, not the source.
    EXPECT_TRUE(Listing(out).isEmpty());
    EXPECT_EQ(QFileInfo(Convert(chinese, Kind::Document, To::Docx, out)).fileName(), "chinese.docx");

    const QString broken = folder.Write("broken.docx", "not a package");
    LogCapture log;
    EXPECT_EQ(FailureOf([&] { Convert(broken, Kind::Document, To::Rtf, out); }),
              Strings::Format("ConvertUnreadable", "broken.docx"));
    EXPECT_TRUE(log.Contains("converter: cannot read broken.docx: "));
    // The DOCX from the earlier step is all there is, so the failed RTF left nothing.
    EXPECT_EQ(Listing(out), QStringList{"chinese.docx"});
}

TEST(TrayFileConverter, EncodesImagesUprightAndCombinesThemOnWhite)
{
    TempFolder folder;
    const QString out = folder.Path("out");
    QDir().mkpath(out);
    const QString png = Picture(folder, "photo.png");
    const QString jpeg = Convert(png, Kind::Image, To::Jpeg, out);
    EXPECT_EQ(QFileInfo(jpeg).fileName(), "photo.jpg");
    // The reader checks the data itself, so PNG bytes under a .jpg name would not pass.
    EXPECT_EQ(QImageReader(jpeg).format(), "jpeg");

    const QString clear = Picture(folder, "clear.png", true);
    const QImage flattened(Convert(clear, Kind::Image, To::Jpeg, out));
    // Pixel (40, 20) lies outside the 16x16 square and was transparent in the source. White has a
    // grey value of 255; the limit of 245 leaves room for JPEG loss.
    EXPECT_GT(qGray(flattened.pixel(40, 20)), 245) << "transparency turns white";

    // The same picture is given twice on purpose: a repeated source gets a page of its own, which
    // makes three pages.
    const QString pdf = TrayFileConverter::CombineImagesIntoPdf({png, clear, png}, out, "Combined Images", {});
    EXPECT_EQ(QFileInfo(pdf).fileName(), "Combined Images.pdf");
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Searches the raw bytes of the file. The space after the number keeps a count such as 30 from
    // matching.
    EXPECT_TRUE(file.readAll().contains("/Count 3 "));
    EXPECT_EQ(QFileInfo(TrayFileConverter::CombineImagesIntoPdf({png}, out, "Combined Images", {})).fileName(),
              "Combined Images 2.pdf");

    const QString notAnImage = folder.Write("fake.png", "text");
    // The good picture comes first, so the failure arrives after there was something to write. One
    // unreadable source fails the whole document, and the message names that source.
    EXPECT_EQ(FailureOf([&] {
                  TrayFileConverter::CombineImagesIntoPdf({png, notAnImage}, out, "Lost", {});
              }),
              Strings::Format("ConvertUnreadable", "fake.png"));
    EXPECT_FALSE(QFileInfo::exists(out + "/Lost.pdf"));
}

TEST(TrayFileConverter, TakesNamesWithPercentSignsLiterallyInFfmpeg)
{
    if (!HasFfmpeg())
        GTEST_SKIP() << "needs ffmpeg";
    TempFolder folder;
    const QString out = folder.Path("out");
    QDir().mkpath(out);
    // As input "%20d" would be a sequence that matches nothing, as output "%d" would write "a1.webp".
    const QString source = Picture(folder, "my%20dog.png");
    EXPECT_EQ(QFileInfo(Convert(source, Kind::Image, To::Webp, out)).fileName(), "my%20dog.webp");
    const QString second = Picture(folder, "a%d.png");
    EXPECT_EQ(QFileInfo(Convert(second, Kind::Image, To::Webp, out)).fileName(), "a%d.webp");
    // Comparing the full listing also rules out an extra file under an expanded name.
    EXPECT_EQ(Listing(out), (QStringList{"a%d.webp", "my%20dog.webp"}));
    EXPECT_EQ(QImageReader(out + "/a%d.webp").size(), QSize(64, 32));
}

TEST(TrayFileConverter, ReportsFfmpegsLastErrorLineAndLeavesNothing)
{
    if (!HasFfmpeg())
        GTEST_SKIP() << "needs ffmpeg";
    TempFolder folder;
    const QString out = folder.Path("out");
    QDir().mkpath(out);
    // Not a video at all: the transcoder's route is ffmpeg, which fails.
    const QString fake = folder.Write("fake.mp4", "no video here");
    LogCapture log;
    const QString failure = FailureOf([&] { Convert(fake, Kind::Video, To::Mp3, out); });
    // The message comes from a real ffmpeg, so just its presence is checked; the log line shows
    // that the program was started and ended.
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_TRUE(log.Contains("converter: ffmpeg exited with "));
    EXPECT_TRUE(Listing(out).isEmpty()) << Listing(out).join(", ");
}

TEST(TrayFileConverter, CountsOnlyANonEmptyFileFromFfmpegAsConverted)
{
    if (PathRules::ThisSystem().Windows)
        GTEST_SKIP() << "the stand-in ffmpeg is a shell script";
    // An ffmpeg that ends with 0 yet leaves no file, or an empty one, where it was told to write.
    const struct {
        const char* Name;
        // In the scripts the empty loop walks through all arguments and leaves the last one in its
        // variable, which is where ffmpeg expects the output path.
        const char* Script;
    } cases[] = {
        {"nothing written", "#!/bin/sh\nexit 0\n"},
        {"an empty file", "#!/bin/sh\nfor last; do :; done\n: > \"$last\"\nexit 0\n"},
        {"another name", "#!/bin/sh\nfor last; do :; done\necho x > \"$last.other\"\nexit 0\n"},
    };
    for (const auto& test : cases) {
        TempFolder folder;
        const QString bin = folder.Path("bin");
        QDir().mkpath(bin);
        const QString ffmpeg = folder.Write("bin/ffmpeg", test.Script);
        // Adds the owner's execute right to those the file has; without it the script could not be
        // started.
        QFile::setPermissions(ffmpeg, QFile::permissions(ffmpeg) | QFile::ExeOwner);
        const QString out = folder.Path("out");
        QDir().mkpath(out);
        const QString source = Picture(folder, "p.png");
        // The folder is captured by value, so the function holds its own copy of the path.
        TrayFileConverter::SetToolSearchPath([bin] { return bin; });
        LogCapture log;
        const QString failure = FailureOf([&] { Convert(source, Kind::Image, To::Webp, out); });
        // Reached after a failed conversion too, because the helper has caught the error by then.
        TrayFileConverter::SetToolSearchPath({});
        EXPECT_EQ(failure, Strings::Get("ConvertFailedGeneric")) << test.Name;
        EXPECT_TRUE(log.Contains("converter: ffmpeg exited with 0 but wrote nothing for p.png")) << test.Name;
        // Only the stray file of the third case is left: no "p.webp", and no scratch file.
        const QStringList left = Listing(out).filter(QRegularExpression("^(?!.*\\.other$)"));
        // The pattern keeps names that do not end in .other, so p.webp would be listed here.
        EXPECT_TRUE(left.isEmpty()) << test.Name << ": " << left.join(", ").toStdString();
    }
}

TEST(TrayFileConverter, StopsFfmpegWhenCancelledAndLeavesNothing)
{
    if (!HasFfmpeg())
        GTEST_SKIP() << "needs ffmpeg";
    TempFolder folder;
    const QString out = folder.Path("out");
    QDir().mkpath(out);
    // A long clip made by ffmpeg; the conversion is stopped while it runs.
    const QString clip = folder.Path("long.wav");
    QProcess make;
    make.start(*TrayFileConverter::FfmpegPath(), {"-v", "error", "-f", "lavfi", "-i", "sine=d=600", clip});
    // The conversion below needs the finished clip. Its 600 seconds of sound are there so that the
    // work is still going on when the stop arrives.
    ASSERT_TRUE(make.waitForFinished(60000));
    std::stop_source stop;
    // Convert blocks this thread until it ends, so the stop has to be requested from another one,
    // 300 ms later.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop.request_stop();
    });
    EXPECT_THROW(TrayFileConverter::Convert(clip, Kind::Audio, To::Flac, out, stop.get_token()),
                 ConversionCancelled);
    // The thread uses the stop source by reference and must be joined before either is destroyed.
    // The check above does not leave the test when it fails, so this line is reached.
    stopper.join();
    EXPECT_TRUE(Listing(out).isEmpty()) << Listing(out).join(", ");
}

TEST(TrayFileConverter, AsksForFfmpegWhereNoEngineOfItsOwnCan)
{
    TempFolder folder;
    const QString out = folder.Path("out");
    QDir().mkpath(out);
    // An empty search path hides an ffmpeg that is installed on the machine, so the outcome is the
    // same everywhere.
    TrayFileConverter::SetToolSearchPath([] { return QString(); });
    LogCapture log;
    // The picture is written beside the output folder, not into it, so it does not disturb the
    // listing below.
    const QString failure = FailureOf([&] { Convert(Picture(folder, "p.png"), Kind::Image, To::Webp, out); });
    TrayFileConverter::SetToolSearchPath({});
    EXPECT_EQ(failure, Strings::Format("ConvertNeedsFfmpeg",
                                       QDir::toNativeSeparators(TrayFileConverter::ToolsFolder())));
    EXPECT_TRUE(log.Contains("converter: p.png to Webp: no engine of its own; ffmpeg not found"));
    EXPECT_TRUE(Listing(out).isEmpty());
}
