// Converting files in the tray as a person does: files dragged onto the pill's convert tile offer the formats
// they share, and a tap on one converts them into the download folder and puts the results into the tray.
// Independent programs check what comes out: LibreOffice opens our documents and writes the ones we read,
// qpdf checks our PDFs, ffprobe our clips.

#include "TrayDesk.h"
#include "support/Journey.h"

#include <QProcess>
#include <QStandardPaths>

using namespace VorleQuib;

namespace {

/// A program's standard output; fails the test when it cannot run or fails.
QByteArray Output(const QString& program, const QStringList& arguments, int timeout = 120000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeout) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

bool Installed(const char* program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

/// LibreOffice converts `file` into `folder` and returns the new file's path.
QString Office(const QString& file, const QString& format, const QString& folder)
{
    Output("soffice", {"-env:UserInstallation=file://" + QDir::homePath() + "/.office", "--headless",
                       "--convert-to", format, "--outdir", folder, file});
    const QFileInfo info(file);
    return folder + "/" + info.completeBaseName() + "." + format.section(':', 0, 0);
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

TEST(Convert, DocumentsKeepHeadingsAndBoldAcrossFormatsAndPrograms)
{
    if (!Installed("soffice") || !Installed("qpdf"))
        GTEST_SKIP() << "needs LibreOffice and qpdf";
    QTemporaryDir own(QDir::homePath() + "/own-XXXXXX");
    // LibreOffice writes the formatted DOCX and ODT that the user brings.
    Text(own.filePath("Quarterly.html"),
         "<html><body><h1>Quarterly report</h1><p>Plain words and <b>bold words</b>.</p></body></html>");
    const QString docx = Office(own.filePath("Quarterly.html"), "docx:MS Word 2007 XML", own.path());
    const QString odt = Office(own.filePath("Quarterly.html"), "odt", own.path());
    ASSERT_TRUE(QFile::exists(docx) && QFile::exists(odt));
    const QString chinese = Text(own.filePath("Chinese.txt"), QString::fromUtf8("这是一段中文文字。").toUtf8());

    TrayDesk desk(QString(), {docx});
    const QString folder = ConvertTo(desk, "PDF", "docx-to-pdf");
    const QString pdf = folder + "/Quarterly.pdf";
    ASSERT_TRUE(QFile::exists(pdf));
    Output("qpdf", {"--check", pdf});
    const QByteArray pdfBytes = Contents(pdf);
    EXPECT_TRUE(pdfBytes.contains("/F1 24 Tf")) << "the heading, large and bold";
    EXPECT_TRUE(pdfBytes.contains("(bold words) Tj")) << "the bold run";
    EXPECT_TRUE(desk.App->Find("Quarterly.pdf")) << "the result is in the tray";

    ConvertTo(desk, "RTF", "docx-to-rtf");
    ConvertTo(desk, "HTML", "docx-to-html");
    const QByteArray html = Contents(folder + "/Quarterly.html");
    EXPECT_TRUE(html.contains("<h1>Quarterly report</h1>")) << html.constData();
    EXPECT_TRUE(html.contains("<b>bold words</b>")) << html.constData();

    // What we wrote opens in LibreOffice with its text, its heading and its bold.
    QDir().mkpath(own.filePath("check"));
    for (const char* name : {"Quarterly.rtf", "Quarterly.html"}) {
        const QString back = Office(folder + "/" + name, "html", own.filePath("check"));
        // LibreOffice breaks its lines anywhere, inside a run of text too.
        const QString text = QString::fromUtf8(Contents(back)).simplified();
        EXPECT_TRUE(text.contains("Quarterly report")) << name;
        EXPECT_TRUE(text.contains("<h1") || text.contains("font-size: 24pt") || text.contains("size=\"6\""))
            << name << ": " << text.toStdString();
        EXPECT_TRUE(text.contains("<b>bold words") || text.contains("<b>bold words</b>") ||
                    text.contains("font-weight: bold"))
            << name;
    }
    desk.App->End();
    desk.Stage->End();

    // The ODT that LibreOffice wrote becomes a DOCX that it reads back the same.
    TrayDesk second(QString(), {odt});
    const QString out = ConvertTo(second, "DOCX", "odt-to-docx");
    const QString back =
        QString::fromUtf8(Contents(Office(out + "/Quarterly.docx", "html", own.filePath("check"))))
            .simplified();
    EXPECT_TRUE(back.contains("Quarterly report"));
    EXPECT_TRUE(back.contains("bold words"));
    second.App->End();
    second.Stage->End();

    // Text a PDF made here cannot show is refused with a note, and nothing is written.
    TrayDesk third(QString(), {chinese});
    third.DropOn("Convert", "chinese-drop");
    third.App->Click("Convert to PDF");
    EXPECT_TRUE(third.App->Find("Couldn't convert to PDF", 60s));
    third.App->Screenshot("chinese-refused");
    EXPECT_FALSE(QFile::exists(out + "/Chinese.pdf"));
}

TEST(Convert, ImagesBecomeOnePdfAndPdfPagesBecomeImages)
{
    if (!Installed("qpdf") || !Installed("pdftoppm"))
        GTEST_SKIP() << "needs qpdf and Poppler";
    QTemporaryDir own(QDir::homePath() + "/own-XXXXXX");
    QImage clear(120, 80, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    QPainter(&clear).fillRect(0, 0, 40, 40, QColor(20, 20, 200));
    clear.save(own.filePath("clear.png"));
    const QStringList images = {Picture(own.filePath("one.png"), QColor(230, 120, 40)),
                                own.filePath("clear.png"),
                                Picture(own.filePath("three.png"), QColor(40, 90, 220))};
    TrayDesk desk(QString(), images);
    const QString folder = ConvertTo(desk, "PDF", "images-to-pdf");
    const QString pdf = folder + "/Combined Images.pdf";
    ASSERT_TRUE(QFile::exists(pdf));
    Output("qpdf", {"--check", pdf});
    EXPECT_EQ(Output("qpdf", {"--show-npages", pdf}).trimmed(), "3");
    // Poppler draws the second page: white where the picture was transparent.
    Output("pdftoppm", {"-png", "-r", "72", "-f", "2", "-l", "2", "-singlefile", pdf, own.filePath("page2")});
    const QImage page(own.filePath("page2.png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(qGray(page.pixel(page.width() - 10, page.height() - 10)), 245);
    EXPECT_LT(qBlue(page.pixel(5, 5)) - qRed(page.pixel(5, 5)), 256);
    desk.App->End();
    desk.Stage->End();
    if (Journey::UnderWine())
        GTEST_SKIP() << "Wine has no PDF page renderer";

    // That PDF's three pages become PNG images in a folder of their own.
    TrayDesk pages(QString(), {pdf});
    const QString out = ConvertTo(pages, "PNG", "pdf-to-png");
    const QDir pageFolder(out + "/Combined Images (PNG)");
    EXPECT_EQ(pageFolder.entryList(QDir::Files, QDir::Name),
              (QStringList{"Combined Images 1.png", "Combined Images 2.png", "Combined Images 3.png"}));
    // The first page is 240 points wide, and drawn at 1.5 times its size in device-independent pixels.
    EXPECT_EQ(QImage(pageFolder.filePath("Combined Images 1.png")).width(), 480);
}

TEST(Convert, VideosOfferTheirSharedFormatsAndBecomeGifsAndSound)
{
    if (!Installed("ffprobe"))
        GTEST_SKIP() << "needs ffmpeg";
    if (Journey::UnderWine())
        GTEST_SKIP()
            << "the Windows build converts sound and video with a Windows ffmpeg, which this desktop lacks";
    QTemporaryDir own(QDir::homePath() + "/own-XXXXXX");
    const QString clip = own.filePath("clip.mp4");
    Output("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=960x540:rate=30:duration=2", "-f",
                      "lavfi", "-i", "sine=d=2", "-shortest", "-pix_fmt", "yuv420p", clip});
    const QString song = own.filePath("song.mp3");
    Output("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=d=2", song});

    TrayDesk both(QString(), {clip, song});
    both.DropOn("Convert", "video-and-sound-drop");
    for (const char* label : {"M4A", "MP3", "WAV"})
        EXPECT_TRUE(both.App->Find(QString("Convert to ") + label)) << label;
    for (const char* label : {"MP4", "GIF", "FLAC"})
        EXPECT_FALSE(both.App->Find(QString("Convert to ") + label, 1s)) << label;
    both.App->Screenshot("video-and-sound-formats");
    both.App->Click("Close");
    both.App->End();
    both.Stage->End();

    TrayDesk video(QString(), {clip});
    const QString folder = ConvertTo(video, "GIF", "video-to-gif");
    const QByteArray stream =
        Output("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                           "stream=width,r_frame_rate", "-of", "csv=p=0", folder + "/clip.gif"});
    EXPECT_EQ(stream.trimmed(), "480,12/1");
    ConvertTo(video, "MP3", "video-to-mp3");
    EXPECT_EQ(Output("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0",
                                 folder + "/clip.mp3"})
                  .trimmed(),
              "mp3");
}
