#pragma once

#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Tray/PathRules.h"

#include <QStringList>

#include <optional>

namespace VorleQuib {

enum class ToolArchive { None, Zip, TarXz };

/// Where one tool is downloaded from, the checksum list published beside it, and what is taken from it.
struct QuibVideoToolDownload {
    /// "yt-dlp", "ffmpeg" or "deno".
    QString Tool;
    /// The release file's path on the releases' host.
    QString Path;
    /// The path of the list of SHA-256 sums published with that release.
    QString ChecksumPath;
    /// The executables wanted, the main one first.
    QStringList Files;

    /// The release file's own name, as the checksum list names it.
    QString AssetName() const { return Path.section(u'/', -1); }
    ToolArchive Archive() const;

    bool operator==(const QuibVideoToolDownload&) const = default;
};

/// The direct downloads of the downloader's tools. Pure; any thread.
namespace QuibVideoToolDownloads {

/// The name in the address table of the host that serves the releases.
inline constexpr auto ReleasesAddress = "videoToolReleases";

/// The download of that tool for the system of the rules; nothing for another name (compared exactly).
std::optional<QuibVideoToolDownload> For(const QString& tool, const PathRules& rules = PathRules::ThisSystem());
/// The wanted name matching the entry's last segment, in any letter case, spelled as in the wanted list.
std::optional<QString> WantedFile(const QString& entryName, const QStringList& wanted);
/// An archive entry's name that is absolute or climbs out through "..", in either kind of slash.
bool LeavesFolder(const QString& entryName);
/// Due without a check, with a check in the future, or 24 hours after it.
bool UpdateDue(std::optional<Instant> lastCheck, Instant now);
/// The path lies directly in the folder.
bool IsInside(const std::optional<QString>& path, const QString& folder,
              const PathRules& rules = PathRules::ThisSystem());
/// The SHA-256 sum, in lower-case hexadecimal, that the checksum list gives for the file: a line of the sum and
/// the name ("*" before a name marks binary mode), or a list of one bare sum. Nothing when it is not listed.
std::optional<QByteArray> ChecksumFor(const QByteArray& list, const QString& fileName);

} // namespace QuibVideoToolDownloads
} // namespace VorleQuib
