#pragma once

#include "VorleQuib.Core/Basics/ClipboardRecords.h"
#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Basics/Guid.h"
#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Clipboard/ClipboardSettings.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <set>

namespace VorleQuib {

/// Content just read from the clipboard, before it becomes a history entry.
struct ClipboardDraft {
    Guid Id = NewGuid();
    ClipboardContentType ContentType = ClipboardContentType::Text;
    std::optional<QString> Title;
    std::optional<QString> TextContent;
    std::optional<QString> ColorHex;
    /// PNG.
    std::optional<QByteArray> ImageData;
    QStringList SourcePaths;
    std::optional<QString> ContentHash;
    /// UTF-8 bytes of the text, PNG bytes, or the files' total.
    std::int64_t ByteCount = 0;
    std::optional<QString> SourceApplication;
    /// The source program's executable.
    std::optional<QString> SourceBundleIdentifier;
    Instant CapturedAt{};
};

/// Classifying, titling, hashing and naming clipboard content.
namespace ClipboardText {

/// The text, or its first `maximum` characters and "…" (a surrogate pair is never split).
QString Preview(const QString& text, int maximum);
/// The first line after leading white space, trimmed and previewed; nothing for blank text.
std::optional<QString> FirstLine(const QString& text, int maximum);
/// The first non-empty line, at most 90 user-perceived characters.
QString TitleFor(const QString& text);

/// Longer texts are not put into the card's editor, whose text box would hold up the overlay while it lays
/// out their lines: their Edit renames only.
constexpr qsizetype MaxEditableText = 100'000;
/// Whether the card's editor takes the entry's content too: a text, link or colour of at most MaxEditableText.
bool EditsContent(ClipboardContentType type, const std::optional<QString>& content);

ClipboardContentType Classify(const QString& text);
bool IsLink(const QString& text);
/// "#" and six or eight upper-case hexadecimal digits, or nothing.
std::optional<QString> ParseHex(const QString& text);

/// SHA-256 of the UTF-8 bytes, in lower-case hexadecimal.
QString Hash(const QString& text);
QString TextHash(ClipboardContentType type, const QString& text);
QString ColorHash(const QString& color);
QString FileHash(const QStringList& paths, std::int64_t totalBytes);
QString ImageHash(const QByteArray& png);

struct DraftSource {
    ClipboardSource Source;
    Instant CapturedAt{};
};

/// Nothing for empty text; a colour draft for a colour.
std::optional<ClipboardDraft> MakeTextDraft(const QString& text, const DraftSource& source);
ClipboardDraft MakeColorDraft(const QString& color, const DraftSource& source);
/// A single file is titled by its own name, several by `title`.
ClipboardDraft MakeFileDraft(const QStringList& paths, std::int64_t totalBytes, const QString& title,
                             const DraftSource& source);
ClipboardDraft MakeImageDraft(const QByteArray& png, const QString& title, const DraftSource& source);

/// Without characters that a file name cannot hold, trailing dots and blanks; `fallback` for nothing left.
/// Enough for a name that is given a prefix ("01-con.txt" names no device).
QString CleanFileName(const QString& name, const QString& fallback);
/// CleanFileName, and `fallback` also for a name that Windows reserves for a device ("NUL", "com1.txt").
QString SafeFileName(const QString& name, const QString& fallback);

} // namespace ClipboardText

/// Which of the clipboard's formats decides between an image and a text.
namespace ClipboardFormatPriority {

extern const QStringList TextFormats;
extern const QStringList ImageFormats;

/// The index of the first name that is in `set` (any letter case), or -1.
int IndexOfFirst(const QStringList& names, const QStringList& set);
/// Whether the image is recorded rather than the text: it is, unless a text was read and a text format comes
/// before the first image format.
bool CapturesImage(const QStringList& names, const QStringList& imageFormats, bool textRead);

} // namespace ClipboardFormatPriority

/// Content that is never recorded.
namespace ClipboardPrivacy {

/// `flag` is the history flag's value when the format is offered.
bool ShouldSkip(const QStringList& formats, std::optional<std::uint32_t> flag,
                const std::optional<QString>& path, const ClipboardSettings& settings, bool ignoresExeSuffix);
/// Whether the executable's file name is among `names` (names or paths), in any letter case; on Linux an
/// executable also matches a listed name without its ".exe". A blank path is never excluded.
bool IsExcluded(const std::optional<QString>& path, const QStringList& names, bool ignoresExeSuffix);

} // namespace ClipboardPrivacy

/// Tells from the clipboard's sequence number whether there is new content to read.
class ClipboardChangeTracker {
public:
    bool ShouldRead(std::uint32_t sequence, bool captureEnabled);
    /// What is on the clipboard now is not read.
    void SetBaseline(std::uint32_t sequence);
    /// The program wrote this change itself.
    void AddOwnWrite(std::uint32_t sequence);

private:
    std::set<std::uint32_t> ownWrites_;
    std::optional<std::uint32_t> last_;
};

} // namespace VorleQuib
