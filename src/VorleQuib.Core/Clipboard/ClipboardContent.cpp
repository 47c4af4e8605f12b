/*
 * Decides what kind of content a copied text is, and builds drafts with a title, a size and a hash
 * by which the history recognises the same content again. Further helpers make names fit for
 * files, choose between the image and the text that the clipboard offers, and rule out content
 * that must not be recorded. All of this works on its arguments alone, except
 * ClipboardChangeTracker, which remembers sequence numbers between calls.
 */
#include "VorleQuib.Core/Clipboard/ClipboardContent.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QUrl>

namespace VorleQuib {

namespace ClipboardText {

// `maximum` counts UTF-16 units and the ellipsis comes on top: "abcdef" with 3 gives "abc…", four
// characters. With 0 or less, any text that is not empty becomes "…" alone.
QString Preview(const QString& text, int maximum)
{
    if (text.size() <= maximum)
        return text;
    int keep = std::max(maximum, 0);
    if (keep > 0 && text[keep - 1].isHighSurrogate())
        --keep;
    return text.left(keep) + QChar(0x2026);
}

std::optional<QString> FirstLine(const QString& text, int maximum)
{
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    if (start == text.size())
        return std::nullopt;
    // The scan goes one character past `maximum` and no further, so a huge line costs little,
    // while the extra character makes Preview add its ellipsis. With 5, "abcdefgh" is cut to
    // "abcdef" here and then to "abcde…".
    qsizetype end = start;
    while (end < text.size() && end - start < qsizetype(maximum) + 1 && text[end] != u'\r' &&
           text[end] != u'\n')
        ++end;
    return Preview(text.mid(start, end - start).trimmed(), maximum);
}

QString TitleFor(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n\\x{0085}\\x{2028}\\x{2029}\\v\\f]"));
    // A text of nothing but line breaks has no pieces and stays as it is.
    QString line = text;
    for (const QString& piece : text.split(breaks, Qt::SkipEmptyParts)) {
        line = piece;
        break;
    }
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
    int count = 0;
    // Each step ends one grapheme, so the 90th boundary is where the title is cut. An emoji of
    // several code points counts once and is not torn apart.
    while (graphemes.toNextBoundary() != -1) {
        if (++count == 90)
            return line.left(graphemes.position());
    }
    return line;
}

// The one normal form for colours: "ff5a6a" and " #FF5A6A " both give "#FF5A6A". The "#" is
// optional, so a plain number of six digits such as "123456" is a colour too; the short form with
// three digits is not.
std::optional<QString> ParseHex(const QString& text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(u'#'))
        digits.remove(0, 1);
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    for (const QChar c : digits) {
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex)
            return std::nullopt;
    }
    return u'#' + digits.toUpper();
}

// Accepts a single word with one of the listed schemes. A bare host name has no scheme and stays
// text, as does a sentence that merely contains a link.
bool IsLink(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    for (const QChar c : trimmed) {
        if (c.isSpace())
            return false;
    }
    const qsizetype colon = trimmed.indexOf(u':');
    if (colon <= 0)
        return false;
    static const QStringList schemes{"http", "https", "mailto", "ftp"};
    if (!schemes.contains(trimmed.left(colon).toLower()))
        return false;
    const QUrl url(trimmed, QUrl::StrictMode);
    return url.isValid() && !url.isRelative();
}

// Absent content counts as editable, and the limit is in UTF-16 units. Images and files can only
// be renamed.
bool EditsContent(ClipboardContentType type, const std::optional<QString>& content)
{
    if (type == ClipboardContentType::Color)
        return true;
    const bool text = type == ClipboardContentType::Text || type == ClipboardContentType::Link;
    return text && (!content || content->size() <= MaxEditableText);
}

// Colours are tried first, and whatever is neither a colour nor a link is text.
ClipboardContentType Classify(const QString& text)
{
    if (ParseHex(text))
        return ClipboardContentType::Color;
    return IsLink(text) ? ClipboardContentType::Link : ClipboardContentType::Text;
}

QString Hash(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The type's name is hashed in front of the text. ClipboardHistory::UpdateText builds its hash
// here as well, so an edited entry is found again when the same text is copied later.
QString TextHash(ClipboardContentType type, const QString& text)
{
    return Hash(NameOf(type).toLower() + u':' + text);
}

QString ColorHash(const QString& color)
{
    return Hash(QStringLiteral("color:") + color);
}

// Covers the paths in their given order and the total size, not what the files contain. A file
// changed without a change in size keeps its hash.
QString FileHash(const QStringList& paths, std::int64_t totalBytes)
{
    return Hash(QStringLiteral("file:") + paths.join(u'\n') + u':' + QString::number(totalBytes));
}

// The prefix stands outside the digest here, unlike in the other hashes, so the PNG bytes can be
// hashed without being copied behind a prefix.
QString ImageHash(const QByteArray& png)
{
    return QStringLiteral("image:") +
           QString::fromLatin1(QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex());
}

namespace {

// Fills what the kinds of draft share; the Id is the fresh one from the struct's default.
ClipboardDraft Draft(ClipboardContentType type, const DraftSource& source)
{
    ClipboardDraft draft;
    draft.ContentType = type;
    draft.SourceApplication = source.Source.Application;
    draft.SourceBundleIdentifier = source.Source.ExecutablePath;
    draft.CapturedAt = source.CapturedAt;
    return draft;
}

} // namespace

std::optional<ClipboardDraft> MakeTextDraft(const QString& text, const DraftSource& source)
{
    if (text.isEmpty())
        return std::nullopt;
    const ClipboardContentType type = Classify(text);
    // Classify gives Color only when ParseHex succeeds, so the result can be dereferenced. Hashing
    // the normal form makes "#ff0000" and "FF0000" the same entry.
    if (type == ClipboardContentType::Color)
        return MakeColorDraft(*ParseHex(text), source);
    ClipboardDraft draft = Draft(type, source);
    draft.Title = TitleFor(text);
    draft.TextContent = text;
    draft.ContentHash = TextHash(type, text);
    draft.ByteCount = text.toUtf8().size();
    return draft;
}

// Takes `color` as it is. Callers pass the form that ParseHex gives, or equal colours would get
// different hashes.
ClipboardDraft MakeColorDraft(const QString& color, const DraftSource& source)
{
    ClipboardDraft draft = Draft(ClipboardContentType::Color, source);
    draft.Title = draft.TextContent = draft.ColorHex = color;
    draft.ContentHash = ColorHash(color);
    draft.ByteCount = color.toUtf8().size();
    return draft;
}

ClipboardDraft MakeFileDraft(const QStringList& paths, std::int64_t totalBytes, const QString& title,
                             const DraftSource& source)
{
    ClipboardDraft draft = Draft(ClipboardContentType::File, source);
    draft.Title = paths.size() == 1 ? FileNameOf(paths.front()) : title;
    draft.SourcePaths = paths;
    draft.ContentHash = FileHash(paths, totalBytes);
    draft.ByteCount = totalBytes;
    return draft;
}

ClipboardDraft MakeImageDraft(const QByteArray& png, const QString& title, const DraftSource& source)
{
    ClipboardDraft draft = Draft(ClipboardContentType::Image, source);
    draft.Title = title;
    draft.ImageData = png;
    draft.ContentHash = ImageHash(png);
    draft.ByteCount = png.size();
    return draft;
}

namespace {

// Windows opens a device for these stems, with any extension.
bool IsReservedStem(const QString& name)
{
    // Only the part before the first dot counts: "com1.tar.gz" gives "COM1".
    const QString stem = name.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList devices{"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    if (devices.contains(stem))
        return true;
    // COM and LPT are reserved with 1 to 9 and also with the superscript digits one, two and
    // three.
    return stem.size() == 4 && (stem.startsWith(u"COM") || stem.startsWith(u"LPT")) &&
           ((stem[3] >= u'1' && stem[3] <= u'9') || stem[3] == QChar(0xB9) || stem[3] == QChar(0xB2) ||
            stem[3] == QChar(0xB3));
}

} // namespace

QString CleanFileName(const QString& name, const QString& fallback)
{
    QString safe = name;
    // Characters are replaced one for one, so "a/b" becomes "a-b" and the two parts stay apart.
    for (QChar& c : safe) {
        if (c.unicode() < 0x20 || QStringView(u"\\/:*?\"<>|").contains(c))
            c = u'-';
    }
    safe = safe.trimmed();
    // Done in a loop, because taking off a dot can bare a blank and the other way round: "a. ."
    // ends as "a".
    while (!safe.isEmpty() && (safe.back() == u'.' || safe.back() == u' '))
        safe.chop(1);
    return safe.isEmpty() ? fallback : safe;
}

// `fallback` is returned unchecked, so it must be a usable name itself.
QString SafeFileName(const QString& name, const QString& fallback)
{
    const QString safe = CleanFileName(name, fallback);
    return IsReservedStem(safe) ? fallback : safe;
}

} // namespace ClipboardText

namespace ClipboardFormatPriority {

const QStringList TextFormats{"CF_UNICODETEXT", "CF_TEXT", "CF_OEMTEXT", "Rich Text Format", "HTML Format"};
const QStringList ImageFormats{"PNG",     "image/png", "CF_DIBV5",   "CF_DIB", "CF_BITMAP",
                               "CF_TIFF", "JFIF",      "image/jpeg", "GIF",    "image/gif"};

// The result is a position in `names`, not in `set`: the order in which the clipboard offers its
// formats decides, and the order within the sets does not matter.
int IndexOfFirst(const QStringList& names, const QStringList& set)
{
    for (int i = 0; i < names.size(); ++i) {
        if (set.contains(names[i], Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

bool CapturesImage(const QStringList& names, const QStringList& imageFormats, bool textRead)
{
    const int image = IndexOfFirst(names, imageFormats);
    if (image < 0)
        return false;
    // The format offered first wins: with "HTML Format" before "PNG", a text that was read is kept
    // and the image is not. If no text could be read, the image is taken wherever it stands.
    const int text = IndexOfFirst(names, TextFormats);
    if (textRead && text >= 0)
        return image < text;
    return true;
}

} // namespace ClipboardFormatPriority

namespace ClipboardPrivacy {

// The program's own marker skips the content whatever the settings say. The loop does not stop at
// a concealing format, since the marker may come after it.
bool ShouldSkip(const QStringList& formats, std::optional<std::uint32_t> flag,
                const std::optional<QString>& path, const ClipboardSettings& settings, bool ignoresExeSuffix)
{
    // A missing flag says nothing; only the value 0 conceals.
    bool concealed = flag && *flag == 0;
    for (const QString& format : formats) {
        if (format.compare(OwnMarkerFormat, Qt::CaseInsensitive) == 0)
            return true;
        if (format.compare(ExcludeFormat, Qt::CaseInsensitive) == 0 ||
            format.compare(PasswordHintFormat, Qt::CaseInsensitive) == 0)
            concealed = true;
    }
    if (concealed && settings.SkipConcealed)
        return true;
    return IsExcluded(path, settings.ExcludedBundleIDs, ignoresExeSuffix);
}

bool IsExcluded(const std::optional<QString>& path, const QStringList& names, bool ignoresExeSuffix)
{
    if (!path || path->trimmed().isEmpty())
        return false;
    const QString file = ClipboardText::FileNameOf(*path);
    // Takes off one ".exe" in any letter case, so that a listed "Tool.exe" matches a program
    // called "tool" when `ignoresExeSuffix` is set. A name that is ".exe" alone would become empty
    // and is kept from matching.
    const auto bare = [](const QString& name) {
        return name.endsWith(u".exe", Qt::CaseInsensitive) ? name.chopped(4) : name;
    };
    for (const QString& listed : names) {
        const QString name = ClipboardText::FileNameOf(listed);
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return true;
        if (ignoresExeSuffix && bare(file).compare(bare(name), Qt::CaseInsensitive) == 0 &&
            !bare(name).isEmpty())
            return true;
    }
    return false;
}

} // namespace ClipboardPrivacy

bool ClipboardChangeTracker::ShouldRead(std::uint32_t sequence, bool captureEnabled)
{
    if (last_ && *last_ == sequence)
        return false;
    // Stored even while capturing is off, so what was copied in that time is not picked up when
    // capturing is turned on again.
    last_ = sequence;
    if (!captureEnabled)
        return false;
    // An own write is forgotten as soon as it is met, so the set does not keep numbers that have
    // been dealt with.
    return ownWrites_.erase(sequence) == 0;
}

void ClipboardChangeTracker::SetBaseline(std::uint32_t sequence)
{
    last_ = sequence;
}

// Must be called before ShouldRead sees the number, or the program's own write is read as new
// content.
void ClipboardChangeTracker::AddOwnWrite(std::uint32_t sequence)
{
    ownWrites_.insert(sequence);
}

} // namespace VorleQuib
