/*
 * Converts one file with the engine that NativeEngine names for its kind and target. PDF pages,
 * image PDFs and documents succeed or fail with that engine alone, while a failed image or media
 * conversion gets a second try with ffmpeg. Output names are chosen free, and a conversion that
 * fails or is stopped cleans up what it had begun. Stops are polled between steps and leave as
 * ConversionCancelled; NeedsFfmpeg stays inside and selects the fallback. The only shared state is
 * the tool search path, which has its own lock.
 */
#include "VorleQuib.App/Features/Tray/TrayFileConverter.h"

#include "VorleQuib.App/Features/Tray/QuibVideoService.h"
#include "VorleQuib.App/Features/Tray/TrayService.h"
#include "VorleQuib.Core/Basics/Guid.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Documents/DocumentPdf.h"
#include "VorleQuib.Core/Documents/DocumentReader.h"
#include "VorleQuib.Core/Documents/DocumentWriter.h"
#include "VorleQuib.Core/Tray/FileNaming.h"
#include "VorleQuib.Core/Tray/QuibVideoCommand.h"
#include "VorleQuib.Core/Tray/SimplePdf.h"
#include "VorleQuib.Platform/ImageCodec/ImageCodec.h"
#include "VorleQuib.Platform/MediaTranscoder/MediaTranscoder.h"
#include "VorleQuib.Platform/PdfPages/PdfPages.h"
#include "VorleQuib.Platform/Process/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSaveFile>

#include <mutex>

namespace VorleQuib {

namespace {

using Format = TrayConversionFormat;

/// No engine of this program can make the target; only ffmpeg might.
class NeedsFfmpeg : public std::exception {
public:
    const char* what() const noexcept override { return "no engine of its own"; }
};

// Guards toolSearchPath, which one thread may replace while a conversion on another looks for
// ffmpeg.
std::mutex searchLock;
std::function<QString()> toolSearchPath;

QString FileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

// Cuts the last extension alone: "a.tar.gz" gives "a.tar". A name without a dot, or with its only
// dot in front as in ".profile", stays whole, so the result is not empty for such names.
QString BaseName(const QString& path)
{
    const QString name = FileName(path);
    const qsizetype dot = name.lastIndexOf('.');
    return dot <= 0 ? name : name.left(dot);
}

/// "Mp4", "Jpeg": the format as the code names it.
QString MemberName(Format format)
{
    const QString label = TrayConversion::Label(format);
    return label.left(1) + label.mid(1).toLower();
}

// A stop takes effect where this is called, so a long step without a token of its own runs to its
// end first.
void CheckStop(const std::stop_token& stop)
{
    if (stop.stop_requested())
        throw ConversionCancelled();
}

// Best effort: results are ignored, so a failed clean-up does not replace the error that is being
// handled.
void TryDelete(const QString& path)
{
    const QFileInfo info(path);
    // A link to a folder also counts as a folder, and removing it recursively would empty the
    // folder it points to. The second branch asks for links separately because exists() is false
    // for a link whose target is gone.
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else if (info.exists() || info.isSymLink())
        QFile::remove(path);
}

/// The first non-empty line, else the generic failure text.
QString FirstLine(const QString& message)
{
    // "\n  No codec \r\nDetails" gives "No codec": the empty line is passed over and trimming
    // takes the carriage return too.
    for (const QString& line : message.split('\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return Strings::Get("ConvertFailedGeneric");
}

/// A new file that nothing else writes; what fails on the way leaves no file behind.
void WriteNew(const QString& path, const std::function<void(QIODevice&)>& write)
{
    QFile file(path);
    // NewOnly fails when the path exists, so a file that took the name after it was chosen is not
    // overwritten. The throw comes before the try block, which keeps the handler below from
    // deleting that file.
    if (!file.open(QIODevice::NewOnly | QIODevice::WriteOnly))
        throw Error(file.errorString());
    try {
        write(file);
        // Writes are buffered, so a full disk may show up only here or at the close. Both are
        // checked before the file counts as complete.
        if (!file.flush())
            throw Error(file.errorString());
        file.close();
        if (file.error() != QFileDevice::NoError)
            throw Error(file.errorString());
    } catch (...) {
        // Windows does not delete a file that is still open here, so the close comes first;
        // closing a second time does nothing.
        file.close();
        QFile::remove(path);
        throw;
    }
}

// Encoded bytes with the size of the decoded picture, which the PDF writer needs for its page.
struct EncodedImage {
    QByteArray Bytes;
    int Width = 0;
    int Height = 0;
};

/// Decodes upright in sRGB and encodes with the system's image codecs; JPEG is flattened on white first.
EncodedImage Encode(const QString& path, Format format)
{
    // The target is checked before decoding, so one without a codec costs no work on the picture.
    ImageCodecFormat codec{};
    switch (format) {
    case Format::Jpeg: codec = ImageCodecFormat::Jpeg; break;
    case Format::Png: codec = ImageCodecFormat::Png; break;
    case Format::Heic: codec = ImageCodecFormat::Heif; break;
    case Format::Tiff: codec = ImageCodecFormat::Tiff; break;
    default: throw NeedsFfmpeg();
    }
    DecodedImage image = ImageCodec::Decode(path);
    // JPEG has no alpha channel, so transparency must be resolved before encoding.
    if (format == Format::Jpeg)
        SimplePdf::FlattenOnWhite(image.Pixels);
    return {ImageCodec::Encode(image, codec), image.Width, image.Height};
}

/// The system's media transcoder; formats that it has no profile for, and a system without one, need ffmpeg.
void Transcode(const QString& source, Format format, const QString& output, const std::stop_token& stop)
{
    TranscodeProfile profile{};
    switch (format) {
    case Format::Mp4: profile = TranscodeProfile::Mp4; break;
    case Format::M4a: profile = TranscodeProfile::M4a; break;
    case Format::Mp3: profile = TranscodeProfile::Mp3; break;
    case Format::Wav: profile = TranscodeProfile::Wav; break;
    case Format::Flac: profile = TranscodeProfile::Flac; break;
    case Format::Alac: profile = TranscodeProfile::Alac; break;
    default: throw NeedsFfmpeg();
    }
    try {
        MediaTranscoder::Transcode(source, output, profile, stop);
    } catch (const TranscoderMissing&) {
        // A missing system transcoder takes the same route as an unsupported format, so Convert
        // tries ffmpeg or tells the user where it belongs.
        throw NeedsFfmpeg();
    } catch (const TranscodeProfileInvalid&) {
        // A stop can surface as an ordinary transcoder error. Asking the token first turns it into
        // ConversionCancelled; otherwise Convert would go on to ffmpeg after the user had stopped
        // the run.
        CheckStop(stop);
        // An audio target from a source without sound.
        if (format != Format::Mp4)
            throw ConversionError(Strings::Get("ConvertNoAudio"));
        throw;
    } catch (const std::exception&) {
        CheckStop(stop);
        throw;
    }
}

// Reads the source into a TextDocument and writes that in the target format. There is no ffmpeg
// fallback on this path.
QString ConvertDocument(const QString& source, Format format, const QString& folder,
                        const std::stop_token& stop)
{
    const QString name = FileName(source);
    TextDocument document;
    try {
        document = DocumentReader::Read(source);
    } catch (const std::exception& error) {
        // The log keeps the reader's own reason, while the user gets a short text with the file's
        // name.
        Log::Info("converter: cannot read {0}: {1}", name, error.what());
        throw ConversionError(Strings::Format("ConvertUnreadable", name));
    }
    CheckStop(stop);
    // Refuses a PDF when more than a tenth of the text cannot be encoded: a share of 0.25 fails,
    // exactly 0.1 passes. No file exists yet at this point.
    if (format == Format::Pdf && DocumentPdf::UnencodableShare(document) > 0.1)
        throw ConversionError(Strings::Get("ConvertPdfCharacters"));

    const QString base = BaseName(source);
    const QString output = FileNaming::UniqueOutputPath(base, TrayConversion::FileExtension(format), folder);
    switch (format) {
    case Format::Pdf: {
        // The page size follows the region of the system's locale, passed as a code such as "US".
        const QSizeF page = DocumentPdf::PageSize(QLocale::territoryToCode(QLocale::system().territory()));
        WriteNew(output,
                 [&](QIODevice& file) { DocumentPdf::Write(file, document, page.width(), page.height()); });
        break;
    }
    case Format::Docx: WriteNew(output, [&](QIODevice& file) { DocumentWriter::Docx(file, document); }); break;
    case Format::Rtf:
        WriteNew(output, [&](QIODevice& file) {
            // toLatin1 cannot keep characters above 255, so this relies on the RTF writer having
            // escaped them.
            if (file.write(DocumentWriter::Rtf(document).toLatin1()) < 0)
                throw Error(file.errorString());
        });
        break;
    case Format::Html:
        WriteNew(output, [&](QIODevice& file) {
            if (file.write(DocumentWriter::Html(document, base).toUtf8()) < 0)
                throw Error(file.errorString());
        });
        break;
    case Format::Txt:
        WriteNew(output, [&](QIODevice& file) {
            // Expects bare "\n" from PlainText and writes Windows line ends: "a\nb" becomes
            // "a\r\nb". A text that already had "\r\n" would end up with "\r\r\n".
            if (file.write(document.PlainText().replace('\n', QLatin1String("\r\n")).toUtf8()) < 0)
                throw Error(file.errorString());
        });
        break;
    default: throw ConversionError(Strings::Get("ConvertFailedGeneric"));
    }
    return output;
}

// One page gives a file in the given folder; several give a new folder with one image per page,
// and the return value is that folder.
QString RenderPdfPages(const QString& source, Format format, const QString& base, const QString& folder,
                       const std::stop_token& stop)
{
    const QString name = FileName(source);
    std::unique_ptr<PdfPages> pdf;
    try {
        pdf = PdfPages::Open(source);
    } catch (const std::exception& error) {
        Log::Info("converter: cannot open {0}: {1}", name, error.what());
        throw ConversionError(Strings::Format("ConvertUnreadable", name));
    }
    const int count = pdf->PageCount();
    // A document without pages counts as unreadable, so the loop below runs at least once and sets
    // the single path.
    if (count <= 0)
        throw ConversionError(Strings::Format("ConvertUnreadable", name));

    QString target = folder;
    if (count > 1) {
        // The last argument is the first number tried when the name is taken, so a second folder
        // ends in " 2".
        target = FileNaming::Unique(TrayConversion::PagesFolderName(base, format), {}, folder, 2);
        if (!QDir().mkpath(target))
            throw Error(Strings::Format("FolderCannotBeMade", QDir::toNativeSeparators(target)));
    }
    const QString extension = "." + TrayConversion::FileExtension(format);
    QString single;
    try {
        for (int page = 0; page < count; ++page) {
            CheckStop(stop);
            // Any target other than JPEG is rendered as PNG.
            const QByteArray image =
                pdf->Render(page, format == Format::Jpeg ? PdfPageImage::Jpeg : PdfPageImage::Png);
            // Three pages of "scan" become "scan 1", "scan 2" and "scan 3"; a single page is plain
            // "scan".
            const QString stem = count == 1 ? base : base + " " + QString::number(page + 1);
            const QString path = FileNaming::Unique(stem, extension, target, 2);
            WriteNew(path, [&](QIODevice& file) {
                if (file.write(image) != image.size())
                    throw Error(file.errorString());
            });
            single = path;
        }
    } catch (...) {
        // With several pages the target is the folder made above and goes with all its pages. With
        // one page it is the caller's own folder, which must stay; WriteNew has already removed
        // the partial image.
        if (count > 1)
            TryDelete(target);
        throw;
    }
    return count == 1 ? single : target;
}

QString RunFfmpeg(const QString& tool, const QString& source, Format format, const QString& output,
                  const std::stop_token& stop)
{
    // ffmpeg writes a generated name in the output folder that it cannot read as a pattern, and only a
    // non-empty result takes the unique name: "-y" then never reaches a file of the user's.
    const QString folder = QFileInfo(output).absolutePath();
    // The real extension matters because ffmpeg chooses the container by it. Being in the output
    // folder keeps the final rename on one volume, so it copies nothing.
    const QString scratch =
        folder + "/.vorlequib-convert-" + FormatGuid(NewGuid()) + "." + TrayConversion::FileExtension(format);
    // Convert comes here only when FfmpegArguments has a value for the format, and the dereference
    // relies on that.
    const QStringList arguments = *TrayConversion::FfmpegCommand(source, format, scratch);

    QProcess process;
    process.setProgram(tool);
    process.setArguments(arguments);
    // ffmpeg listens for keys on its standard input; the null device gives it end of file instead.
    // Standard error stays a pipe, since the failure text is read from it.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    // The tree is prepared before the start and told of the process after it, so that a stop can
    // end it together with the process.
    const auto tree = ChildProcess::Tree::Prepare(process);
    process.start();
    tree->Started(process);
    if (!process.waitForStarted(30000)) {
        Log::Info("converter: ffmpeg did not start: {0}", process.errorString());
        throw ConversionError(Strings::Get("ConvertFailedGeneric"));
    }
    QByteArray errors;
    // Waits in slices of 100 ms, so a stop is noticed soon, and collects the error output as it
    // comes.
    while (!process.waitForFinished(100)) {
        errors += process.readAllStandardError();
        if (stop.stop_requested()) {
            tree->Kill();
            process.kill();
            // The process may hold the scratch file until it has ended, so the deletion waits for
            // it, for at most five seconds.
            process.waitForFinished(5000);
            TryDelete(scratch);
            throw ConversionCancelled();
        }
        // waitForFinished also returns false when the process is no longer running; without this
        // check the loop would not end in that case.
        if (process.state() == QProcess::NotRunning)
            break;
    }
    errors += process.readAllStandardError();

    // The exit code means nothing after a crash, so a crash counts as -1 and takes the failure
    // path.
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (code != 0) {
        TryDelete(scratch);
        QString last;
        // ffmpeg prints its banner and stream details first and the reason for a failure towards
        // the end, so the last non-empty line is kept for the user.
        for (const QString& line : QString::fromUtf8(errors).split('\n'))
            if (!line.trimmed().isEmpty())
                last = line.trimmed();
        Log::Info("converter: ffmpeg exited with {0}: {1}", code, last);
        throw ConversionError(last.isEmpty() ? Strings::Get("ConvertFailedGeneric") : last);
    }
    // size() is 0 for a missing file as well, so this covers both no output and an empty one.
    if (QFileInfo(scratch).size() <= 0) {
        TryDelete(scratch);
        Log::Info("converter: ffmpeg exited with 0 but wrote nothing for {0}", FileName(source));
        throw ConversionError(Strings::Get("ConvertFailedGeneric"));
    }
    // The output's name was unique when chosen; take the next free one should something have appeared since.
    QString final = output;
    // completeBaseName cuts at the last dot: "clip.v2.mp4" gives "clip.v2" and "mp4".
    if (QFileInfo::exists(final))
        final = FileNaming::UniqueOutputPath(QFileInfo(output).completeBaseName(), QFileInfo(output).suffix(),
                                             folder);
    // QFile::rename does not replace an existing file but fails, so a file that takes the name at
    // the last moment survives.
    if (!QFile::rename(scratch, final)) {
        TryDelete(scratch);
        throw ConversionError(Strings::Get("ConvertFailedGeneric"));
    }
    return final;
}

} // namespace

QString TrayFileConverter::ToolsFolder()
{
    // Shared with the video service, so one ffmpeg in this folder serves both.
    return QuibVideoService::ToolsFolder();
}

void TrayFileConverter::SetToolSearchPath(std::function<QString()> searchPath)
{
    // An empty function brings back the video service's search path.
    std::lock_guard lock(searchLock);
    toolSearchPath = std::move(searchPath);
}

std::optional<QString> TrayFileConverter::FfmpegPath()
{
    // The function is copied under the lock and called after it is released, so a slow search does
    // not block SetToolSearchPath.
    std::function<QString()> search;
    {
        std::lock_guard lock(searchLock);
        search = toolSearchPath;
    }
    // The video downloader's search: the process's, the user's and the machine's PATH.
    const QString path = search ? search() : QuibVideoService::ToolSearchPath();
    return QuibVideoCommand::FindTool(QStringLiteral("ffmpeg"), ToolsFolder(), path);
}

QString TrayFileConverter::CombineImagesIntoPdf(const QStringList& images, const QString& folder,
                                                const QString& baseName, std::stop_token stop)
{
    // Pages follow the order of the list, and all are encoded in memory before the PDF is created.
    // One unreadable image therefore fails the whole call without leaving a file.
    std::vector<PdfImagePage> pages;
    for (const QString& path : images) {
        CheckStop(stop);
        try {
            EncodedImage image = Encode(path, Format::Jpeg);
            pages.push_back({std::move(image.Bytes), image.Width, image.Height});
        } catch (const ConversionCancelled&) {
            // ConversionCancelled is a std::exception too; without its own clause a stop would be
            // reported as an unreadable image.
            throw;
        } catch (const std::exception& error) {
            Log::Info("converter: cannot read {0}: {1}", FileName(path), error.what());
            throw ConversionError(Strings::Format("ConvertUnreadable", FileName(path)));
        }
    }
    const QString output = FileNaming::Unique(baseName, QStringLiteral(".pdf"), folder, 2);
    WriteNew(output, [&](QIODevice& file) { SimplePdf::Write(file, pages); });
    return output;
}

QString TrayFileConverter::Convert(const QString& source, TrayConversionKind kind, TrayConversionFormat format,
                                   const QString& folder, std::stop_token stop)
{
    // The three engines below return directly, so their errors reach the caller without a try with
    // ffmpeg.
    const QString base = BaseName(source);
    const auto engine = TrayConversion::NativeEngine(kind, format);
    if (engine == TrayConversionEngine::PdfPages)
        return RenderPdfPages(source, format, base, folder, stop);
    if (engine == TrayConversionEngine::ImagesToPdf)
        return CombineImagesIntoPdf({source}, folder, base, stop);
    if (engine == TrayConversionEngine::Documents)
        return ConvertDocument(source, format, folder, stop);

    // Both the system engine and ffmpeg get this name.
    const QString output = FileNaming::UniqueOutputPath(base, TrayConversion::FileExtension(format), folder);
    bool needsFfmpeg = false;
    QString message;
    try {
        if (engine == TrayConversionEngine::Transcoder) {
            Transcode(source, format, output, stop);
            return output;
        }
        // Throws to the handler below, so a missing engine and an engine that refuses the format
        // share one route to ffmpeg.
        if (engine != TrayConversionEngine::ImageCodec)
            throw NeedsFfmpeg();
        const EncodedImage image = Encode(source, format);
        // Encoding takes no stop token, so a stop during it is caught here, before a file is made.
        CheckStop(stop);
        WriteNew(output, [&](QIODevice& file) {
            if (file.write(image.Bytes) != image.Bytes.size())
                throw Error(file.errorString());
        });
        return output;
    } catch (const NeedsFfmpeg&) {
        // This clause and the next must stand before the general one, which would catch both types
        // as well.
        needsFfmpeg = true;
    } catch (const ConversionCancelled&) {
        TryDelete(output);
        throw;
    } catch (const std::exception& error) {
        message = QString::fromUtf8(error.what());
    }

    // Clears what the failed engine left behind; RunFfmpeg would otherwise find the name taken and
    // move on to another.
    TryDelete(output);
    const auto arguments = TrayConversion::FfmpegArguments(format);
    const auto tool = FfmpegPath();
    // An engine that failed on this file also gets here, not just a target without one. Errors
    // from ffmpeg then replace the first engine's message.
    if (arguments && tool)
        return RunFfmpeg(*tool, source, format, output, stop);
    if (needsFfmpeg || arguments)
        Log::Info("converter: {0} to {1}: {2}; ffmpeg {3}", FileName(source), MemberName(format),
                  needsFfmpeg ? QStringLiteral("no engine of its own") : message,
                  tool ? QStringLiteral("cannot help") : QStringLiteral("not found"));
    if (needsFfmpeg)
        throw ConversionError(Strings::Format("ConvertNeedsFfmpeg", QDir::toNativeSeparators(ToolsFolder())));
    // The engine's message may run over several lines; the user sees the first that has text.
    throw ConversionError(FirstLine(message));
}

} // namespace VorleQuib
