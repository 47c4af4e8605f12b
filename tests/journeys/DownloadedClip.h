#pragma once

#include "support/Journey.h"
#include "support/Support.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

// A video download that the tray makes on this computer without the network: a downloader that speaks the
// real one's progress lines and "downloads" a six-second clip made by ffmpeg beforehand. Linux only: the
// Windows build finds no such tools under Wine.
namespace VorleQuib::Testing {

class DownloadedClip {
public:
    /// Makes the clip and the tools; Ready() says whether this desktop has ffmpeg and ffprobe to make them.
    DownloadedClip() : home_(QDir::homePath() + "/trim-XXXXXX")
    {
        const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
        if (ffmpeg.isEmpty() || QStandardPaths::findExecutable("ffprobe").isEmpty())
            return;
        QDir().mkpath(Bin());
        QDir().mkpath(Downloads());
        QProcess make;
        make.start(ffmpeg, {"-v",        "error",
                            "-f",        "lavfi",
                            "-i",        "testsrc=d=6:s=640x360:r=25",
                            "-f",        "lavfi",
                            "-i",        "sine=d=6",
                            "-shortest", "-c:v",
                            "libx264",   "-pix_fmt",
                            "yuv420p",   "-g",
                            "12",        "-c:a",
                            "aac",       Bin() + "/source.mp4"});
        if (!make.waitForFinished(60000) || make.exitCode() != 0)
            return;
        WriteFile(Bin() + "/yt-dlp", Downloader, true);
        ready_ = QFile::link(ffmpeg, Bin() + "/ffmpeg");
    }

    bool Ready() const { return ready_; }
    /// The folder of the tools, to be the program's whole PATH.
    QString Bin() const { return home_.filePath("bin"); }
    QString Downloads() const { return home_.filePath("Downloads"); }

    /// Settings members that open the tray, save the downloads here and open the trim editor on each.
    QString Settings() const
    {
        return QString(R"("openingWorkspace": "tray", "dropAreaSettings": {"quibVideoAutoOpenTrim": true,
                       "quibVideoCopyFinishedFile": false, "quibVideoDownloadFolderPath": "%1"})")
            .arg(Downloads());
    }

private:
    static constexpr const char* Downloader = R"script(#!/bin/sh
here="${0%/*}"
home=""; previous=""
for argument in "$@"; do
    if [ "$previous" = "--paths" ]; then
        case "$argument" in home:*) home="${argument#home:}" ;; esac
    fi
    previous="$argument"
done
case " $* " in *" --update "*) exit 0 ;; esac
printf '__QV_VIDEO_INFO__"Test pattern"\tNA\t"Vimeo"\t"Ana"\t6\t[400000]\tNA\n'
printf '__QV_VIDEO_PROGRESS__100%%\t400000\t400000\tNA\t250000\t0\t"v.mp4"\n'
/bin/cp "$here/source.mp4" "$home/clip.mp4"
printf '__QV_VIDEO_PATH__%s\n' "$home/clip.mp4"
)script";

    QTemporaryDir home_;
    bool ready_ = false;
};

/// Copies a video's address in another program, as a user does, so that the tray offers to download it.
inline void CopyVideoLink(QProcess& stage, const QString& address)
{
    stage.start(Journey::TestProgram("ClipboardStage"), {});
    if (!stage.waitForStarted(10000))
        throw std::runtime_error("the clipboard stage did not start");
    stage.write(("text " + address + "\n").toUtf8());
    stage.waitForBytesWritten(5000);
    for (int i = 0; i < 100 && !stage.canReadLine(); ++i)
        stage.waitForReadyRead(100);
}

/// Opens the pill into the tray until `shown` is there.
inline void OpenTrayUntil(Journey& app, const QString& shown)
{
    const QPoint pill(app.Screenshot("desk").width() / 2, 4);
    for (int attempt = 0; attempt < 3 && !app.Find(shown, 2s); ++attempt) {
        app.MoveTo(pill - QPoint(2, 0));
        app.Click(pill);
    }
}

} // namespace VorleQuib::Testing
