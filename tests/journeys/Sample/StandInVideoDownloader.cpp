// Stands in for the video downloader where a shell script cannot: the Windows build's journeys copy it as
// "yt-dlp.exe". It does what tests/support/VideoDownloaderStandIn.h does: it writes its arguments and the
// working folder it was given beside itself (or into the folder named by a file "stand-in-folder" there),
// prints the marker lines of a video of 4 MB and saves a small file where it was told. Links with "slow" wait
// at 37 % while a child copy of it, started with "--beat FILE", writes a count into FILE five times a second
// (its id goes to "child"); links with "fail" fail with a message quoting a link and its token until a file
// "heal" exists.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cstdio>

namespace {

void Print(FILE* stream, const QString& line)
{
    std::fputs((line + '\n').toUtf8().constData(), stream);
    std::fflush(stream);
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.value(0) == "--beat") {
        for (int count = 0;; ++count) {
            Write(arguments.value(1), QByteArray::number(count));
            QThread::msleep(200);
        }
    }
    if (arguments.contains("--update"))
        return 0;

    // A copy fetched into the program's tools keeps its notes where a file "stand-in-folder" beside it says.
    QString here = QCoreApplication::applicationDirPath();
    QFile redirect(here + "/stand-in-folder");
    if (redirect.open(QIODevice::ReadOnly))
        here = QString::fromUtf8(redirect.readAll()).trimmed();
    Write(here + "/arguments", arguments.join('\n').toUtf8() + '\n');
    QString home;
    QString temp;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i - 1] != "--paths")
            continue;
        if (arguments[i].startsWith("home:"))
            home = arguments[i].mid(5);
        else if (arguments[i].startsWith("temp:"))
            temp = arguments[i].mid(5);
    }
    const QString link = arguments.value(arguments.size() - 1);
    if (QFileInfo(temp).isDir())
        Write(here + "/working-folder", temp.toUtf8());
    Print(stdout, "__QV_VIDEO_INFO__\"Sunset timelapse\"\tNA\t\"Vimeo\"\t\"Ana\"\t30\t[4000000]\tNA");

    if (link.contains("slow")) {
        Print(stdout, "__QV_VIDEO_PROGRESS__37.0%\t1480000\t4000000\tNA\t250000\t10\t\"v.mp4\"");
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--beat", here + "/heartbeat"});
        child.waitForStarted(10000);
        Write(here + "/child", QByteArray::number(child.processId()));
        child.waitForFinished(-1);
        return 0;
    }
    if (link.contains("fail") && !QFileInfo::exists(here + "/heal")) {
        Print(stderr, "ERROR: [vimeo] 404: Not Found (https://user:pw@player.vimeo.com/video/1?token=abc)");
        return 1;
    }
    Print(stdout, "__QV_VIDEO_PROGRESS__100%\t4000000\t4000000\tNA\t250000\t0\t\"v.mp4\"");
    Print(stdout, "__QV_VIDEO_POSTPROCESS__started\tMerger");
    const QString file = QDir(home).filePath(link.section('/', -1) + ".mp4");
    Write(file, "video");
    Print(stdout, "__QV_VIDEO_PATH__" + QDir::toNativeSeparators(file));
    return 0;
}
