#pragma once

#include "VorleQuib.Core/Basics/ClipboardRecords.h"
#include "VorleQuib.Core/Basics/Errors.h"

#include <QImage>
#include <QObject>

class QMimeData;

#include <functional>
#include <memory>

namespace VorleQuib {

/// What one read found, all of one and the same copy.
struct ClipboardReading {
    /// The formats in the order the clipboard lists them: the system's own names ("CF_UNICODETEXT", "PNG" on
    /// Windows; the selection's targets, "UTF8_STRING", "image/png", on Linux).
    QStringList Formats;
    /// The formats as the image-or-text rule names them: the names of Windows, also for the selection's
    /// targets.
    QStringList RuleNames;
    ClipboardSource Source;
    /// The value of "CanIncludeInClipboardHistory" when the copy offers it; 0 when it cannot be read.
    std::optional<std::uint32_t> HistoryFlag;
    /// Nothing more was read: the copy is not to be recorded.
    bool Skipped = false;
    QStringList FilePaths;
    std::optional<QString> Text;
    /// The copy's image, decoded and encoded again as PNG; only when it was asked for.
    std::optional<QByteArray> Png;
};

/// What the read asks of the copy once its formats, source and flag are known. Runs on the reading thread.
struct ClipboardReadRules {
    /// True: read nothing more.
    std::function<bool(const ClipboardReading&)> Skip;
    /// Given whether a text was read: whether to read the image.
    std::function<bool(const ClipboardReading&, bool textRead)> WantsImage;
    /// False: the copied files are not read, and a copy of files is read for its text as any other, which is
    /// what a paste wants of a file manager's copy (it offers the files' names as text too).
    bool ReadsFiles = true;
};

/// What the program puts on the clipboard, marked as its own copy.
struct ClipboardWrite {
    std::optional<QString> Text;
    /// A picture: its PNG bytes and what they decode to.
    std::optional<QByteArray> Png;
    QImage Image;
    /// Files and folders.
    QStringList Paths;

    /// Reads and decodes a stored picture, which can take long for a large one: call it on the pool. A picture
    /// that is not PNG is offered as PNG. Throws ClipboardReadError, also for a file that is no picture.
    static ClipboardWrite Picture(const QString& pngFile);
};

/// The system clipboard. Use it on the UI thread, except Read.
class SystemClipboard : public QObject {
    Q_OBJECT
public:
    /// Null, after a log line, when the system has no clipboard to watch.
    static std::unique_ptr<SystemClipboard> Create();
    /// One clipboard for the views that only paste from it: made on the UI thread at its first use and kept for
    /// the run, so that a read still going on the pool outlives the view that asked. Null as for Create.
    static SystemClipboard* Shared();

    /// Changes with every new copy of any program; cheap enough to ask every few hundred milliseconds.
    virtual std::uint32_t SequenceNumber() = 0;

    /// Reads the clipboard as it is now. Blocks while the owning program answers, so call it on a pool thread;
    /// a program that does not answer in time fails the read. Throws ClipboardReadError.
    virtual ClipboardReading Read(const ClipboardReadRules& rules) = 0;

    /// Puts the content on the clipboard with the program's own marker. Returns the sequence number of the
    /// change where the system tells it at once. Throws ClipboardReadError.
    virtual std::optional<std::uint32_t> Write(const ClipboardWrite& content) = 0;

    /// The text of this object's last write while no other program has copied since; none once one has, or
    /// when that write held no text. Never waits for another program, so a hung owner cannot hold it up.
    virtual std::optional<QString> OwnText() = 0;

    /// Whether the ignore list also matches executables without ".exe".
    static bool IgnoresExeSuffix();
    /// A picture as the history keeps it: a PNG file of premultiplied pixels. None for a null image.
    static std::optional<QByteArray> PngOf(const QImage& image);
    /// The name the rules know an X selection target by: "UTF8_STRING" is "CF_UNICODETEXT", "text/html" is
    /// "HTML Format"; others unchanged.
    static QString RuleNameOfTarget(const QString& target);

protected:
    /// The content with the program's marker. Throws ClipboardReadError.
    static std::unique_ptr<QMimeData> MimeDataOf(const ClipboardWrite& content);
};

class ClipboardReadError : public Error {
public:
    using Error::Error;
};

} // namespace VorleQuib
