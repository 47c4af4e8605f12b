#pragma once

#include "VorleQuib.Core/Basics/Guid.h"
#include "VorleQuib.Core/Tray/PathRules.h"

#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace VorleQuib {

struct DropAreaSettings;

/// The four texts from which the tools' search path is made; named, since they are easily swapped.
struct ToolSearchParts {
    std::optional<QString> ProcessPath;
    std::optional<QString> UserPath;
    std::optional<QString> MachinePath;
    /// The user's local application-data folder; empty where the system has none.
    QString LocalAppData;
};

/// The downloader's command line, its working folder and the search for the external tools. Pure but for the
/// existence test of FindTool; any thread.
namespace QuibVideoCommand {

inline constexpr auto InfoMarker = "__QV_VIDEO_INFO__";
inline constexpr auto ProgressMarker = "__QV_VIDEO_PROGRESS__";
inline constexpr auto PostprocessMarker = "__QV_VIDEO_POSTPROCESS__";
inline constexpr auto PathMarker = "__QV_VIDEO_PATH__";

/// Every argument of one download; last the link's text as the user gave it.
QStringList Arguments(const QUrl& link, const QString& linkText, const DropAreaSettings& settings,
                      const QString& outputFolder, const QString& ffmpegPath, const Guid& requestId,
                      const std::optional<QString>& runtime);
/// ".quib-video-" and the id in upper case, inside the output folder.
QString WorkingFolder(const QString& outputFolder, const Guid& requestId);
/// "yt-dlp", else "ffmpeg", else "deno" for a YouTube link without a runtime; else nothing.
std::optional<QString> MissingTool(const QUrl& link, bool ytDlpFound, bool ffmpegFound, bool runtimeFound);

using ExistenceTest = std::function<bool(const QString& path)>;
/// The first of the first folder and the search path's folders that holds the program.
std::optional<QString> FindTool(const QString& name, const QString& firstFolder, const QString& searchPath,
                                const PathRules& rules = PathRules::ThisSystem(),
                                const ExistenceTest& exists = {});
/// The process's, the user's and the machine's PATH and the package manager's links folder, in that order.
QString SearchPath(const ToolSearchParts& parts, const PathRules& rules = PathRules::ThisSystem());
/// Where the package manager puts its command links; empty without a folder.
QString WingetLinksFolder(const QString& localAppData);
/// The package manager's ids of the missing tools: the downloader, ffmpeg, deno.
QStringList WingetPackages(bool ytDlpFound, bool ffmpegFound, bool runtimeFound);
QStringList WingetInstallArguments(const QString& packageId);

/// The package manager's id of a build of ffmpeg.
inline constexpr auto FfmpegPackage = "Gyan.FFmpeg";

} // namespace QuibVideoCommand
} // namespace VorleQuib
