/*
 * Describes where each supported tool is downloaded from and supplies the checks used around such
 * a download: the checksum of the asset, the names of archive entries, the location of a file and
 * the age of the last update check. For picks the paths, Archive tells from the ending how the
 * asset is packed, and ChecksumFor finds its sum by the name that AssetName gives. Everything
 * works on the values passed in, without network access.
 */
#include "VorleQuib.Core/Tray/QuibVideoToolDownloads.h"

#include "VorleQuib.Core/Tray/FileNaming.h"

#include <QRegularExpression>

namespace VorleQuib {

// None means that the asset is the executable itself, as with yt-dlp, and there is nothing to
// unpack.
ToolArchive QuibVideoToolDownload::Archive() const
{
    if (Path.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive))
        return ToolArchive::Zip;
    if (Path.endsWith(QStringLiteral(".tar.xz"), Qt::CaseInsensitive))
        return ToolArchive::TarXz;
    return ToolArchive::None;
}

namespace QuibVideoToolDownloads {

std::optional<QuibVideoToolDownload> For(const QString& tool, const PathRules& rules)
{
    // The rules decide, not the platform of the build, so either system's downloads can be asked
    // for on both.
    const bool windows = rules.Windows;
    if (tool == QStringLiteral("yt-dlp")) {
        // The members are filled by position: tool, path, checksum path, files. On Linux the asset
        // is yt-dlp_linux but the wanted file is yt-dlp, so the checksum must be looked up by the
        // asset name.
        return QuibVideoToolDownload{tool,
                                     windows ? "/yt-dlp/yt-dlp/releases/latest/download/yt-dlp.exe"
                                             : "/yt-dlp/yt-dlp/releases/latest/download/yt-dlp_linux",
                                     "/yt-dlp/yt-dlp/releases/latest/download/SHA2-256SUMS",
                                     {windows ? "yt-dlp.exe" : "yt-dlp"}};
    }
    if (tool == QStringLiteral("ffmpeg")) {
        const QString folder = "/yt-dlp/FFmpeg-Builds/releases/download/latest/";
        return QuibVideoToolDownload{tool,
                                     folder + (windows ? "ffmpeg-master-latest-win64-gpl.zip"
                                                       : "ffmpeg-master-latest-linux64-gpl.tar.xz"),
                                     folder + "checksums.sha256",
                                     windows ? QStringList{"ffmpeg.exe", "ffprobe.exe"}
                                             : QStringList{"ffmpeg", "ffprobe"}};
    }
    if (tool == QStringLiteral("deno")) {
        const QString asset = windows ? "deno-x86_64-pc-windows-msvc.zip" : "deno-x86_64-unknown-linux-gnu.zip";
        const QString folder = "/denoland/deno/releases/latest/download/";
        return QuibVideoToolDownload{
            tool, folder + asset, folder + asset + ".sha256sum", {windows ? "deno.exe" : "deno"}};
    }
    return std::nullopt;
}

std::optional<QString> WantedFile(const QString& entryName, const QStringList& wanted)
{
    // Archives may nest their files, so only the last segment counts: build/bin/FFMPEG.EXE matches
    // ffmpeg.exe. A folder entry ending in a slash has an empty last segment and matches no wanted
    // name.
    const QString last = entryName.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    for (const QString& name : wanted)
        if (last.compare(name, Qt::CaseInsensitive) == 0)
            return name;
    return std::nullopt;
}

// Both slashes and drive letters are tested on every system, since an archive may come from
// another one. Only a whole segment of two dots counts: a..b passes, while a/../b is refused
// although it would stay inside.
bool LeavesFolder(const QString& entryName)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (entryName.startsWith(u'/') || entryName.startsWith(u'\\') || drive.match(entryName).hasMatch())
        return true;
    const QStringList parts = entryName.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    return parts.contains(QStringLiteral(".."));
}

bool UpdateDue(std::optional<Instant> lastCheck, Instant now)
{
    // A last check later than now means that the clock was set back; without that test updates
    // would pause until the clock caught up.
    return !lastCheck || now < *lastCheck || now - *lastCheck >= std::chrono::hours(24);
}

bool IsInside(const std::optional<QString>& path, const QString& folder, const PathRules& rules)
{
    if (!path)
        return false;
    const QString full = FileNaming::Standardize(*path, rules);
    const QString parent = full.left(std::max<qsizetype>(0, full.lastIndexOf(u'/')));
    // A file directly under the root leaves an empty parent, which stands for the root folder.
    // Files in deeper subfolders do not count as inside.
    return FileNaming::SamePath(parent.isEmpty() ? QStringLiteral("/") : parent, folder, rules);
}

std::optional<QByteArray> ChecksumFor(const QByteArray& list, const QString& fileName)
{
    // Group 1 is the sum and group 2 the name, empty for a bare sum. The trailing white space also
    // takes up the CR of a CR LF list.
    static const QRegularExpression line(QStringLiteral("^\\s*([0-9A-Fa-f]{64})(?:\\s+\\*?(.+?))?\\s*$"));
    std::optional<QByteArray> bare;
    int lines = 0;
    for (const QString& text : QString::fromUtf8(list).split(u'\n', Qt::SkipEmptyParts)) {
        if (text.trimmed().isEmpty())
            continue;
        // Lines that do not match are counted too, so a bare sum beside any other text is not
        // accepted.
        ++lines;
        const auto match = line.match(text);
        if (!match.hasMatch())
            continue;
        const QByteArray sum = match.captured(1).toLatin1().toLower();
        const QString name = match.captured(2);
        if (name.isEmpty())
            bare = sum;
        else if (name.section(u'/', -1) == fileName)
            return sum;
    }
    // A bare sum names no file, so it can be tied to the asset only when it is the sole line of
    // the list.
    return lines == 1 ? bare : std::nullopt;
}

} // namespace QuibVideoToolDownloads
} // namespace VorleQuib
