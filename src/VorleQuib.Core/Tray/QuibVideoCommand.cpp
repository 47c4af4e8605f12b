/*
 * Builds the command lines for yt-dlp and winget and finds the programs they need. SearchPath
 * merges the PATH texts into one, FindTool walks its folders, and the results of those searches
 * tell MissingTool and WingetPackages what is absent. Arguments then describes one download, with
 * marked output lines that a reader can tell apart. Nothing is started here; the functions return
 * only texts and lists.
 */
#include "VorleQuib.Core/Tray/QuibVideoCommand.h"

#include "VorleQuib.Core/Tray/DropAreaSettings.h"

#include <QFileInfo>

namespace VorleQuib::QuibVideoCommand {

namespace {

const QChar Tab = u'\t';

// The marker stands directly before the first field, and tabs stand only between fields: marker,
// "a", tab, "b".
QString Joined(const char* marker, std::initializer_list<const char*> fields)
{
    QStringList parts;
    for (const char* field : fields)
        parts << QString::fromLatin1(field);
    return QString::fromLatin1(marker) + parts.join(Tab);
}

// Takes either separator at the end of the folder as given, so "C:\" and "C:/" get no second one.
QString Combine(const QString& folder, const QString& name)
{
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder + name;
    return folder + u'/' + name;
}

// Strips separators at both ends, so that joining several lists leaves no empty entry between
// them: ";C:/a;;" gives "C:/a". A missing text gives an empty one.
QString TrimmedList(const std::optional<QString>& text, QChar separator)
{
    QString value = text.value_or(QString()).trimmed();
    while (value.startsWith(separator))
        value.remove(0, 1);
    while (value.endsWith(separator))
        value.chop(1);
    return value;
}

} // namespace

QStringList Arguments(const QUrl& link, const QString& linkText, const DropAreaSettings& settings,
                      const QString& outputFolder, const QString& ffmpegPath, const Guid& requestId,
                      const std::optional<QString>& runtime)
{
    // The user's own yt-dlp configuration is ignored, since it could change the output or the
    // folders. --print makes yt-dlp quiet and may turn the run into a simulation, so --no-simulate
    // and --progress undo that; --newline gives each progress update its own line.
    QStringList arguments = {"--ignore-config", "--no-playlist", "--no-simulate", "--newline", "--progress"};
    // The order of the fields is the format that a reader of these lines relies on. The file name
    // is written as JSON ("j"), which escapes tabs and line breaks, so it cannot be split by
    // mistake.
    arguments << "--progress-template"
              << "download:" + Joined(ProgressMarker,
                                      {"%(progress._percent_str)s", "%(progress.downloaded_bytes)s",
                                       "%(progress.total_bytes)s", "%(progress.total_bytes_estimate)s",
                                       "%(progress.speed)s", "%(progress.eta)s", "%(progress.filename)j"});
    arguments << "--progress-template"
              << "postprocess:" +
                     Joined(PostprocessMarker, {"%(progress.status)s", "%(progress.postprocessor)s"});
    // Printed once before the download starts. Titles and names are free text, hence JSON for each
    // field here.
    arguments << "--print"
              << "before_dl:" +
                     Joined(InfoMarker,
                            {"%(title)j", "%(thumbnail)j", "%(extractor_key)j", "%(uploader)j", "%(duration)j",
                             "%(requested_formats.:.filesize_approx)j", "%(filesize_approx)j"});
    arguments << "--restrict-filenames";
    arguments << "--ffmpeg-location" << ffmpegPath;
    arguments << "--paths"
              << "home:" + outputFolder;
    // Unfinished files stay in the request's own folder, and yt-dlp moves the finished one to
    // "home".
    arguments << "--paths"
              << "temp:" + WorkingFolder(outputFolder, requestId);
    // The title is cut to 180 bytes, not characters, to keep the name within file system limits.
    // The start of the request id sets apart two downloads of the same video.
    arguments << "--output"
              << "%(title).180B [%(id)s] " + FormatGuid(requestId).left(8).toLower() + ".%(ext)s";
    // Printed after the final move, so the path is that of the finished file and not of one in the
    // working folder.
    arguments << "--print" << QString::fromLatin1("after_move:") + PathMarker + "%(filepath)s";
    arguments << "--remote-components"
              << "ejs:github";
    arguments << "--concurrent-fragments"
              << "4";
    // Audio takes the best sound-only stream, else the best combined one, and converts it to mp3
    // at quality 0, the highest.
    if (QuibVideoLinks::IsAudio(link)) {
        arguments << "-f"
                  << "bestaudio/best"
                  << "--extract-audio"
                  << "--audio-format"
                  << "mp3"
                  << "--audio-quality"
                  << "0"
                  << "--embed-metadata";
    } else {
        // H.264 and AAC are preferred in the choice of streams, since they fit into mp4; a result
        // that is already mp4 is not encoded again.
        arguments << "--merge-output-format"
                  << "mp4"
                  << "--recode-video"
                  << "mp4"
                  << "-S"
                  << "vcodec:h264,acodec:aac"
                  << "-f" << QuibVideoDownloadQualities::FormatSelector(settings.QuibVideoDownloadQuality);
    }
    if (runtime)
        arguments << "--js-runtimes" << *runtime;
    arguments << linkText;
    return arguments;
}

// One folder per request keeps the partial files of downloads that run side by side apart.
QString WorkingFolder(const QString& outputFolder, const Guid& requestId)
{
    return Combine(outputFolder, ".quib-video-" + FormatGuid(requestId).toUpper());
}

// Names one tool at a time, the most needed first. A missing runtime matters only for YouTube;
// links to other sites go ahead without it.
std::optional<QString> MissingTool(const QUrl& link, bool ytDlpFound, bool ffmpegFound, bool runtimeFound)
{
    if (!ytDlpFound)
        return QStringLiteral("yt-dlp");
    if (!ffmpegFound)
        return QStringLiteral("ffmpeg");
    if (!runtimeFound && QuibVideoLinks::IsYouTube(link))
        return QStringLiteral("deno");
    return std::nullopt;
}

std::optional<QString> FindTool(const QString& name, const QString& firstFolder, const QString& searchPath,
                                const PathRules& rules, const ExistenceTest& exists)
{
    // The default test wants a file, so a folder that bears the tool's name is passed over.
    const ExistenceTest test = exists ? exists : [](const QString& path) { return QFileInfo(path).isFile(); };
    QString program = name;
    if (rules.Windows && !program.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        program += QStringLiteral(".exe");
    // The first folder goes through the same steps as the others, so it may be empty and is then
    // skipped.
    QStringList folders = {firstFolder};
    for (const QString& entry : searchPath.split(rules.Windows ? u';' : u':', Qt::SkipEmptyParts))
        if (!entry.trimmed().isEmpty())
            folders << entry.trimmed();
    for (QString folder : folders) {
        // Entries of a Windows PATH may be quoted: "C:/Tools" in quotes is searched as the bare
        // folder. An entry of quotes alone becomes empty and is skipped below.
        if (folder.startsWith(u'"') || folder.endsWith(u'"')) {
            while (folder.startsWith(u'"'))
                folder.remove(0, 1);
            while (folder.endsWith(u'"'))
                folder.chop(1);
        }
        if (folder.isEmpty())
            continue;
        const QString candidate = Combine(folder, program);
        if (test(candidate))
            return candidate;
    }
    return std::nullopt;
}

QString SearchPath(const ToolSearchParts& parts, const PathRules& rules)
{
    const QChar separator = rules.Windows ? u';' : u':';
    QStringList kept;
    // A process keeps the PATH it was started with, so the user's and the machine's texts also
    // cover tools installed since. Folders named twice stay in, which is harmless because FindTool
    // stops at the first match.
    for (const auto& part : {parts.ProcessPath, parts.UserPath, parts.MachinePath})
        if (const QString value = TrimmedList(part, separator); !value.isEmpty())
            kept << value;
    if (const QString links = WingetLinksFolder(parts.LocalAppData); !links.isEmpty())
        kept << links;
    return kept.join(separator);
}

QString WingetLinksFolder(const QString& localAppData)
{
    // Without this, an empty folder would give "/Microsoft/WinGet/Links", a path from the root.
    if (localAppData.isEmpty())
        return {};
    return Combine(Combine(Combine(localAppData, "Microsoft"), "WinGet"), "Links");
}

// Unlike MissingTool this lists everything absent at once, and deno whatever the link is. Each id
// is meant for its own WingetInstallArguments call.
QStringList WingetPackages(bool ytDlpFound, bool ffmpegFound, bool runtimeFound)
{
    QStringList packages;
    if (!ytDlpFound)
        packages << "yt-dlp.yt-dlp";
    if (!ffmpegFound)
        packages << FfmpegPackage;
    if (!runtimeFound)
        packages << "DenoLand.Deno";
    return packages;
}

// The user scope installs for this user only, and the last three options keep winget from waiting
// for an answer. --exact stops a similar id from matching.
QStringList WingetInstallArguments(const QString& packageId)
{
    return {"install",
            "--id",
            packageId,
            "--exact",
            "--source",
            "winget",
            "--scope",
            "user",
            "--accept-package-agreements",
            "--accept-source-agreements",
            "--disable-interactivity"};
}

} // namespace VorleQuib::QuibVideoCommand
