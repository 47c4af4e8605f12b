#pragma once

#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Documents/TextDocument.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

/// Reads documents into the format-neutral model: plain text and Markdown (as text), RTF, HTML, DOCX and ODT.
/// Documents are outside input: a malformed, oversize or deeply nested file fails with a DocumentError, never
/// more. Stateless; any thread.
namespace VorleQuib {

/// A document that cannot be read as what it claims to be; the message is English and may be logged.
class DocumentError : public Error {
public:
    using Error::Error;
};

namespace DocumentReader {

/// Files longer than this are refused before they are read.
inline constexpr qint64 MaxFileBytes = 0x3200000;
/// A package part may unpack to at most this much.
inline constexpr qint64 MaxPartBytes = 0xC800000;

/// Whether a file with this extension (without the dot, any case) is a document.
bool IsReadable(const QString& extension);

/// Reads a file, choosing the reader by its extension. A missing or unreadable file throws an Error.
TextDocument Read(const QString& path);
/// Reads bytes as the format of the extension (leading dots and case ignored); unknown ones are plain text.
TextDocument Read(const QByteArray& bytes, const QString& extension);

/// Byte-order marks, then strict UTF-8, else Windows-1252.
QString DecodeText(const QByteArray& bytes);
/// A Windows code page; 0, 1252 and any the system cannot decode give Windows-1252.
QString DecodeCodePage(const QByteArray& bytes, int codePage);
/// The Windows code page of an RTF character set, 0 for none.
int RtfCharsetCodePage(int charset);
/// One paragraph a line.
TextDocument PlainText(const QString& text);

/// A byte-order mark, else the declared charset, else DecodeText.
QString DecodeHtml(const QByteArray& bytes);
TextDocument Html(const QString& text);
TextDocument Rtf(const QByteArray& bytes);
TextDocument Docx(const QByteArray& bytes);
TextDocument Odt(const QByteArray& bytes);
/// The heading level (0 to 6) of a word-processing style identifier: Heading1, heading 2, Titre3, Title.
int HeadingLevel(const QString& styleId);

/// Where the system decodes legacy code pages itself, it hands the readers its decoder here: the text, or
/// none for a code page it does not know. Without one, the readers use Qt's named decoders.
using CodePageDecoder = std::function<std::optional<QString>(const QByteArray& bytes, int codePage)>;
void SetCodePageDecoder(CodePageDecoder decoder);

} // namespace DocumentReader

} // namespace VorleQuib
