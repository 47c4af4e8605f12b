/*
 * Works out from a file's name what kind it is, which targets suit it, and which built-in engine
 * or ffmpeg arguments produce them. KindOf rests on Extension, and TrayConversionRequest uses it
 * to sort a group of files before intersecting their Formats lists. NativeEngine and FfmpegCommand
 * then answer separately for a single target, and either may have no answer. The tables depend on
 * each other: a new format needs its place in the labels, the format lists and the engine or
 * ffmpeg choices.
 */
#include "VorleQuib.Core/Tray/TrayConversion.h"

#include "VorleQuib.Core/Basics/Numbers.h"
#include "VorleQuib.Core/Documents/DocumentReader.h"

#include <algorithm>
#include <set>

namespace VorleQuib {

namespace {

using Format = TrayConversionFormat;
using Kind = TrayConversionKind;

bool Holds(std::initializer_list<const char*> set, const QString& extension)
{
    // The comparison is exact, so the extension must already be in lower case, as Extension
    // returns it.
    return std::any_of(set.begin(), set.end(),
                       [&](const char* item) { return extension == QLatin1String(item); });
}

bool IsVideo(const QString& e)
{
    return Holds({"mp4", "m4v", "mov", "qt", "avi", "mkv", "webm", "wmv", "flv", "mpg", "mpeg", "m2v", "3gp",
                  "3g2", "ts", "mts", "m2ts", "ogv"},
                 e);
}

bool IsAudio(const QString& e)
{
    return Holds({"mp3", "m4a", "aac", "wav", "wave", "flac", "aif", "aiff", "aifc", "ogg", "oga", "opus",
                  "wma", "caf", "amr", "mid", "midi"},
                 e);
}

bool IsImage(const QString& e)
{
    return Holds({"jpg", "jpeg", "png", "gif", "heic", "heif", "webp", "tif", "tiff", "bmp", "ico", "avif",
                  "jxl", "svg", "psd", "dng", "cr2", "nef", "arw"},
                 e);
}

bool Among(Format format, std::initializer_list<Format> formats)
{
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

} // namespace

QString TrayConversion::Extension(const QString& path)
{
    // Both kinds of slash count, and cutting the folders off first keeps their dots out:
    // "v1.2/readme" has no extension. Without a slash both searches give -1 and the whole path is
    // the name.
    const QString name = path.mid(std::max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
    const qsizetype dot = name.lastIndexOf('.');
    if (dot < 0)
        return {};
    // A name ending in a dot gives an empty string, and ".profile" gives "profile".
    return name.mid(dot + 1).toLower();
}

std::optional<TrayConversionKind> TrayConversion::KindOf(const QString& path)
{
    const QString extension = Extension(path);
    if (extension.isEmpty())
        return std::nullopt;
    if (extension == QLatin1String("pdf"))
        return Kind::Pdf;
    if (IsVideo(extension))
        return Kind::Video;
    if (IsAudio(extension))
        return Kind::Audio;
    if (IsImage(extension))
        return Kind::Image;
    // Asked last, so an extension in one of the lists above keeps that kind even if the document
    // reader could take it as well.
    if (DocumentReader::IsReadable(extension))
        return Kind::Document;
    return std::nullopt;
}

const std::vector<TrayConversionFormat>& TrayConversion::Formats(TrayConversionKind kind)
{
    // The lists are built once and live until the program ends, so the returned references stay
    // valid.
    static const std::vector<Format> video{Format::Mp4, Format::Mov, Format::Gif,
                                           Format::M4a, Format::Mp3, Format::Wav};
    static const std::vector<Format> audio{Format::M4a,  Format::Mp3,  Format::Wav,
                                           Format::Flac, Format::Aiff, Format::Alac};
    static const std::vector<Format> image{Format::Jpeg, Format::Png,  Format::Heic,
                                           Format::Webp, Format::Tiff, Format::Pdf};
    static const std::vector<Format> pdf{Format::Png, Format::Jpeg};
    static const std::vector<Format> document{Format::Pdf, Format::Docx, Format::Rtf, Format::Html,
                                              Format::Txt};
    switch (kind) {
    case Kind::Video: return video;
    case Kind::Audio: return audio;
    case Kind::Image: return image;
    case Kind::Pdf: return pdf;
    // Leaving the switch here gives every path a return value; a number outside the enum gets the
    // document list too.
    case Kind::Document: break;
    }
    return document;
}

std::optional<TrayConversionEngine> TrayConversion::NativeEngine(TrayConversionKind kind,
                                                                 TrayConversionFormat format)
{
    // Four offered pairs have no built-in engine: video to MOV or GIF, audio to AIFF and image to
    // WEBP. FfmpegArguments has a route for each of them, so dropping one there would leave an
    // offered target that nothing can make.
    switch (kind) {
    case Kind::Video:
        if (Among(format, {Format::Mp4, Format::M4a, Format::Mp3, Format::Wav}))
            return TrayConversionEngine::Transcoder;
        break;
    case Kind::Audio:
        if (Among(format, {Format::M4a, Format::Mp3, Format::Wav, Format::Flac, Format::Alac}))
            return TrayConversionEngine::Transcoder;
        break;
    case Kind::Image:
        if (Among(format, {Format::Jpeg, Format::Png, Format::Heic, Format::Tiff}))
            return TrayConversionEngine::ImageCodec;
        if (format == Format::Pdf)
            return TrayConversionEngine::ImagesToPdf;
        break;
    case Kind::Pdf:
        if (Among(format, {Format::Png, Format::Jpeg}))
            return TrayConversionEngine::PdfPages;
        break;
    case Kind::Document:
        if (Among(format, {Format::Pdf, Format::Docx, Format::Rtf, Format::Html, Format::Txt}))
            return TrayConversionEngine::Documents;
        break;
    }
    return std::nullopt;
}

std::optional<QStringList> TrayConversion::FfmpegArguments(TrayConversionFormat format)
{
    switch (format) {
    case Format::Mp4:
        // "+faststart" moves the index to the front of the file, so playback can begin before all
        // of it has loaded.
        return QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-movflags", "+faststart"};
    case Format::Mov: return QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"};
    case Format::Gif:
        // Twelve frames a second, at most 480 pixels wide and never enlarged; -2 keeps the
        // proportions with an even height, so 1920 by 1080 becomes 480 by 270. The quotes keep the
        // comma inside min() from ending the filter. The picture is split because one copy builds
        // the palette that the other is drawn with. "-loop 0" repeats without end.
        return QStringList{
            "-vf", "fps=12,scale='min(480,iw)':-2:flags=lanczos,split[a][b];[a]palettegen[p];[b][p]paletteuse",
            "-loop", "0"};
    // "-vn" leaves out any picture stream, including cover art in a music file.
    case Format::M4a: return QStringList{"-vn", "-c:a", "aac", "-b:a", "256k"};
    case Format::Mp3: return QStringList{"-vn", "-c:a", "libmp3lame", "-q:a", "2"};
    case Format::Wav: return QStringList{"-vn", "-c:a", "pcm_s16le"};
    case Format::Flac: return QStringList{"-vn", "-c:a", "flac"};
    case Format::Aiff: return QStringList{"-vn", "-c:a", "pcm_s16be"};
    case Format::Alac: return QStringList{"-vn", "-c:a", "alac"};
    case Format::Jpeg:
    case Format::Png:
    // A still holds one picture, so a source with several frames gives only its first.
    case Format::Tiff: return QStringList{"-frames:v", "1"};
    case Format::Webp: return QStringList{"-c:v", "libwebp", "-quality", "85"};
    case Format::Heic:
    case Format::Pdf:
    case Format::Docx:
    case Format::Rtf:
    case Format::Html:
    case Format::Txt: break;
    }
    return std::nullopt;
}

std::optional<QStringList> TrayConversion::FfmpegCommand(const QString& input, TrayConversionFormat format,
                                                         const QString& output)
{
    auto own = FfmpegArguments(format);
    if (!own)
        return std::nullopt;
    // ffmpeg reads "%d" or "%20d" in an image's name as a numbered sequence: as input the file is not found,
    // as output another name is written. Such names are taken literally here.
    QStringList arguments{"-hide_banner", "-nostdin", "-y"};
    // ffmpeg applies options to the file named next, so these must come before "-i". A video
    // called "50%.mp4" needs none of this, hence the check of the kind.
    if (input.contains('%') && KindOf(input) == Kind::Image)
        arguments << "-f"
                  << "image2"
                  << "-pattern_type"
                  << "none";
    arguments << "-i" << input;
    arguments += *own;
    // Placed directly before the output for the same reason; "-update 1" makes ffmpeg write to
    // this one name.
    if (output.contains('%') && Among(format, {Format::Jpeg, Format::Png, Format::Tiff}))
        arguments << "-update"
                  << "1";
    arguments << output;
    return arguments;
}

QString TrayConversion::Label(TrayConversionFormat format)
{
    // Indexed by the enum's numeric value, so the order must follow TrayConversionFormat exactly:
    // Jpeg is 9 and finds "JPEG". A new format needs its label at the same position.
    static const char* const labels[] = {"MP4",  "MOV",  "GIF",  "M4A",  "MP3",  "WAV",  "FLAC",
                                         "AIFF", "ALAC", "JPEG", "PNG",  "HEIC", "WEBP", "TIFF",
                                         "PDF",  "DOCX", "RTF",  "HTML", "TXT"};
    // A negative value turns into a huge index here, so the one comparison below rejects both ends
    // of the range.
    const auto index = static_cast<size_t>(format);
    return index < std::size(labels) ? QString::fromLatin1(labels[index]) : QString();
}

QString TrayConversion::FileExtension(TrayConversionFormat format)
{
    switch (format) {
    case Format::Aiff: return QStringLiteral("aif");
    case Format::Alac: return QStringLiteral("m4a");
    case Format::Jpeg: return QStringLiteral("jpg");
    default: return Label(format).toLower();
    }
}

bool TrayConversion::Matches(TrayConversionFormat format, const QString& path)
{
    const QString extension = Extension(path);
    switch (format) {
    case Format::Aiff: return Holds({"aif", "aiff"}, extension);
    case Format::Jpeg: return Holds({"jpg", "jpeg"}, extension);
    case Format::Tiff: return Holds({"tif", "tiff"}, extension);
    case Format::Html: return Holds({"html", "htm"}, extension);
    case Format::Txt: return Holds({"txt", "text"}, extension);
    // ALAC shares the "m4a" extension with AAC, so the name cannot prove that a file is already
    // ALAC, and the target stays on offer.
    case Format::Alac: return false;
    default: return extension == Label(format).toLower();
    }
}

QString TrayConversion::PagesFolderName(const QString& stem, TrayConversionFormat format)
{
    return stem + " (" + Label(format) + ")";
}

QString TrayConversion::FormatBytes(qint64 bytes, const QLocale& given)
{
    QLocale locale = given;
    // Rounding happens after the unit is chosen, so 999999 bytes reads "1000 KB"; without this
    // option many locales would put a separator in that number.
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    // Negative counts also end here and are shown in bytes, whatever their size.
    if (bytes < 1000)
        return locale.toString(bytes) + " bytes";
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1000.0;
    int steps = 0;
    // Stops at the last unit, so larger sizes simply give a larger number of TB.
    while (value >= 1000.0 && steps < 3) {
        value /= 1000.0;
        ++steps;
    }
    QString number;
    if (steps == 0) {
        number = locale.toString(RoundEven(value), 'f', 0);
    } else if (value >= 100.0) {
        // From 100 upwards decimals are dropped: 250400000 bytes gives "250 MB".
        number = locale.toString(RoundAway(value), 'f', 0);
    } else {
        const double rounded = RoundAway(value, 1);
        // A decimal appears only when it is not zero: 2500000 bytes gives "2.5 MB", 2000000 gives
        // "2 MB".
        number = locale.toString(rounded, 'f', rounded == std::floor(rounded) ? 0 : 1);
    }
    return number + " " + units[steps];
}

TrayConversionRequest::TrayConversionRequest(const QStringList& paths)
{
    std::vector<TrayConversionKind> kinds;
    for (const QString& path : paths) {
        const auto kind = TrayConversion::KindOf(path);
        // Files of unknown kind are dropped without notice, so InputPaths can be shorter than the
        // list passed in, or empty.
        if (!kind)
            continue;
        inputPaths_ << path;
        kinds.push_back(*kind);
        // Each kind is kept once, in the order first met; the size checks in HasNoCommonFormat and
        // CombinesIntoOnePdf depend on that.
        if (std::find(fileKinds_.begin(), fileKinds_.end(), *kind) == fileKinds_.end())
            fileKinds_.push_back(*kind);
    }
    if (kinds.empty())
        return;
    // Starting from the first file's list fixes the order of the result, and the loop only removes
    // from it. A video and an audio file leave M4A, MP3 and WAV; a video and a PDF leave nothing.
    offeredFormats_ = TrayConversion::Formats(kinds.front());
    for (const TrayConversionKind kind : fileKinds_) {
        const auto& formats = TrayConversion::Formats(kind);
        std::erase_if(offeredFormats_, [&](Format format) {
            return std::find(formats.begin(), formats.end(), format) == formats.end();
        });
    }
    // A target goes only if every file already has it: two ".mp3" files lose MP3, while an ".mp3"
    // with a ".wav" keeps both MP3 and WAV.
    std::erase_if(offeredFormats_, [&](Format format) {
        return std::all_of(inputPaths_.begin(), inputPaths_.end(),
                           [&](const QString& path) { return TrayConversion::Matches(format, path); });
    });
}

bool TrayConversionRequest::CombinesIntoOnePdf(TrayConversionFormat format) const
{
    // A single image does not count as combining, and neither does an image beside a document,
    // although those two kinds share PDF as a target.
    return format == Format::Pdf && inputPaths_.size() > 1 && fileKinds_.size() == 1 &&
           fileKinds_.front() == Kind::Image;
}

} // namespace VorleQuib
