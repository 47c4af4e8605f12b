#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

/// What the tray's converter can turn a file into, and how. Pure; any thread.
namespace VorleQuib {

enum class TrayConversionKind { Video = 0, Audio = 1, Image = 2, Pdf = 3, Document = 4 };

enum class TrayConversionFormat {
    Mp4 = 0,
    Mov = 1,
    Gif = 2,
    M4a = 3,
    Mp3 = 4,
    Wav = 5,
    Flac = 6,
    Aiff = 7,
    Alac = 8,
    Jpeg = 9,
    Png = 10,
    Heic = 11,
    Webp = 12,
    Tiff = 13,
    Pdf = 14,
    Docx = 15,
    Rtf = 16,
    Html = 17,
    Txt = 18,
};

/// The built-in engines; where none applies, the external media converter does the work.
enum class TrayConversionEngine {
    ImageCodec = 0,
    PdfPages = 1,
    ImagesToPdf = 2,
    Transcoder = 3,
    Documents = 4
};

namespace TrayConversion {

/// The extension without leading dots, in lower case; empty when there is none ("a.tar.gz" gives "gz").
QString Extension(const QString& path);
std::optional<TrayConversionKind> KindOf(const QString& path);
/// The targets a kind offers, in the order the panel shows them.
const std::vector<TrayConversionFormat>& Formats(TrayConversionKind kind);
std::optional<TrayConversionEngine> NativeEngine(TrayConversionKind kind, TrayConversionFormat format);
/// The media converter's own arguments for a target, or none where it has no route.
std::optional<QStringList> FfmpegArguments(TrayConversionFormat format);
/// The whole argument list for converting `input` into `output`, or none where the target has no route. Image
/// names holding "%" are marked as literal names, not numbered sequences.
std::optional<QStringList> FfmpegCommand(const QString& input, TrayConversionFormat format,
                                         const QString& output);
/// "MP4", "JPEG", "AIFF".
QString Label(TrayConversionFormat format);
/// Without the dot: "aif" for AIFF, "m4a" for ALAC, "jpg" for JPEG, else the lower-case label.
QString FileExtension(TrayConversionFormat format);
/// Whether the file is already in that format.
bool Matches(TrayConversionFormat format, const QString& path);
/// The folder that takes the pages of a PDF rendered to images: "Report (PNG)".
QString PagesFolderName(const QString& stem, TrayConversionFormat format);
/// "999 bytes", "2 KB", "2.5 GB": powers of 1000, numbers in the given locale.
QString FormatBytes(qint64 bytes, const QLocale& locale = QLocale());

} // namespace TrayConversion

/// The plan for converting one group of files: those of a known kind, their kinds and the targets they share.
class TrayConversionRequest {
public:
    explicit TrayConversionRequest(const QStringList& paths);

    const QStringList& InputPaths() const { return inputPaths_; }
    const std::vector<TrayConversionKind>& FileKinds() const { return fileKinds_; }
    const std::vector<TrayConversionFormat>& OfferedFormats() const { return offeredFormats_; }

    bool HasNoCommonFormat() const { return offeredFormats_.empty() && fileKinds_.size() > 1; }
    /// Several images to PDF make one file of all of them.
    bool CombinesIntoOnePdf(TrayConversionFormat format) const;

private:
    QStringList inputPaths_;
    std::vector<TrayConversionKind> fileKinds_;
    std::vector<TrayConversionFormat> offeredFormats_;
};

} // namespace VorleQuib
