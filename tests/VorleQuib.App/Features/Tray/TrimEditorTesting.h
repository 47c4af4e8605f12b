#pragma once

#include "VorleQuib.Ui/Core/Element.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace VorleQuib::Testing {

/// Every text shown below `root`, in tree order, collapsed ones left out.
inline QStringList ShownTexts(const Element& root)
{
    QStringList texts;
    if (root.IsCollapsed())
        return texts;
    if (const auto* text = dynamic_cast<const TextBlock*>(&root))
        texts << text->Text();
    for (const Element* child : root.Children())
        texts << ShownTexts(*child);
    return texts;
}

/// A clip made by ffmpeg at `path`, `seconds` long with a tone; false without ffmpeg.
inline bool MakeClip(const QString& path, int seconds)
{
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (ffmpeg.isEmpty())
        return false;
    QProcess make;
    const QString length = QString::number(seconds);
    make.start(ffmpeg, {"-v",        "error",
                        "-f",        "lavfi",
                        "-i",        "testsrc=d=" + length + ":s=160x90:r=25",
                        "-f",        "lavfi",
                        "-i",        "sine=d=" + length,
                        "-shortest", "-c:v",
                        "libx264",   "-pix_fmt",
                        "yuv420p",   "-g",
                        "10",        "-c:a",
                        "aac",       path});
    return make.waitForFinished(60000) && make.exitCode() == 0;
}

/// The length ffprobe reads; negative when it cannot.
inline double ProbedLength(const QString& path)
{
    const QString ffprobe = QStandardPaths::findExecutable("ffprobe");
    if (ffprobe.isEmpty())
        return -1;
    QProcess probe;
    probe.start(ffprobe, {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path});
    probe.waitForFinished(30000);
    bool ok = false;
    const double length = probe.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? length : -1;
}

} // namespace VorleQuib::Testing
