/*
 * Turns a file or a byte array into a TextDocument by choosing a format reader from the extension,
 * and decodes bytes of uncertain encoding into text. Reading by path bounds the size, loads the
 * bytes and hands them on with the extension; an extension that matches no other reader ends as
 * plain text. The only state that changes between calls is the installed code page decoder, which
 * a mutex guards.
 */
#include "VorleQuib.Core/Documents/DocumentReader.h"

#include "VorleQuib.Core/Documents/Cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <mutex>

namespace VorleQuib {

namespace {

std::mutex decoderLock;
DocumentReader::CodePageDecoder systemDecoder;

QString Utf16(const QByteArray& bytes, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder(bytes);
}

/// Qt's named decoders (ICU where Qt has it) know the legacy code pages by several names.
std::optional<QString> NamedDecode(const QByteArray& bytes, int codePage)
{
    QList<QByteArray> names;
    switch (codePage) {
    case 932: names = {"Shift_JIS", "cp932"}; break;
    case 936: names = {"GBK", "cp936"}; break;
    case 949: names = {"windows-949", "cp949"}; break;
    case 950: names = {"Big5", "cp950"}; break;
    case 10000: names = {"macintosh", "x-mac-roman"}; break;
    default: names = {"windows-" + QByteArray::number(codePage), "cp" + QByteArray::number(codePage)}; break;
    }
    // The first name this Qt build knows wins; code page 1251, for instance, tries windows-1251
    // and then cp1251. None is returned only when no name gives a valid decoder, not when the
    // bytes are malformed.
    for (const QByteArray& name : names) {
        QStringDecoder decoder(name.constData(), QStringConverter::Flag::Stateless);
        if (decoder.isValid())
            return decoder(bytes);
    }
    return std::nullopt;
}

} // namespace

bool DocumentReader::IsReadable(const QString& extension)
{
    static const QStringList readable{"txt", "text", "md", "markdown", "rtf", "html", "htm", "docx", "odt"};
    return readable.contains(extension, Qt::CaseInsensitive);
}

TextDocument DocumentReader::Read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(file.errorString());
    if (file.size() > MaxFileBytes)
        throw DocumentError("The document is too large.");
    // The length is a claim: a file that grows meanwhile, or a device that tells none, is read no further.
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw Error(file.errorString());
    // Asking for one byte past the limit tells a full file from a longer one: 52,428,800 bytes
    // pass, 52,428,801 do not.
    if (bytes.size() > MaxFileBytes)
        throw DocumentError("The document is too large.");
    const QString name = QFileInfo(path).fileName();
    // Searching only the file name keeps a dot in a folder name from passing for an extension.
    const qsizetype dot = name.lastIndexOf('.');
    return Read(bytes, dot < 0 ? QString() : name.mid(dot));
}

TextDocument DocumentReader::Read(const QByteArray& bytes, const QString& extension)
{
    QString kind = extension;
    while (kind.startsWith('.'))
        kind.remove(0, 1);
    kind = kind.toLower();
    if (kind == QLatin1String("rtf"))
        return Rtf(bytes);
    if (kind == QLatin1String("html") || kind == QLatin1String("htm"))
        return Html(DecodeHtml(bytes));
    if (kind == QLatin1String("docx"))
        return Docx(bytes);
    if (kind == QLatin1String("odt"))
        return Odt(bytes);
    return PlainText(DecodeText(bytes));
}

QString DocumentReader::DecodeText(const QByteArray& bytes)
{
    if (bytes.size() > 2 && bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.size() > 1 && bytes.startsWith("\xFF\xFE"))
        return Utf16(bytes.mid(2), QStringConverter::Utf16LE);
    if (bytes.size() > 1 && bytes.startsWith("\xFE\xFF"))
        return Utf16(bytes.mid(2), QStringConverter::Utf16BE);
    // Any malformed sequence rejects UTF-8 for the whole text. The bytes E9 20 are not valid
    // UTF-8, so they fall through to Windows-1252 and read as é and a space.
    QStringDecoder strict(QStringConverter::Utf8,
                          QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = strict(bytes);
    if (!strict.hasError())
        return text;
    return Cp1252::Decode(bytes);
}

QString DocumentReader::DecodeCodePage(const QByteArray& bytes, int codePage)
{
    if (codePage == 0 || codePage == 1252)
        return Cp1252::Decode(bytes);
    CodePageDecoder decoder;
    {
        // The decoder is copied under the lock and called outside it, so a slow decoder holds up
        // no other thread and may itself call SetCodePageDecoder without a deadlock.
        std::lock_guard lock(decoderLock);
        decoder = systemDecoder;
    }
    // An installed decoder replaces Qt's names entirely: when it returns none, the text falls back
    // to Windows-1252 without trying NamedDecode.
    std::optional<QString> text = decoder ? decoder(bytes, codePage) : NamedDecode(bytes, codePage);
    return text ? *text : Cp1252::Decode(bytes);
}

void DocumentReader::SetCodePageDecoder(CodePageDecoder decoder)
{
    std::lock_guard lock(decoderLock);
    systemDecoder = std::move(decoder);
}

int DocumentReader::RtfCharsetCodePage(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
    }
}

TextDocument DocumentReader::PlainText(const QString& text)
{
    QString normal = text;
    // Pairs must go first; replacing single carriage returns before them would turn each CRLF into
    // two line ends.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace('\r', '\n');
    DocumentBuilder builder;
    // Splitting keeps empty pieces, so an empty text still gives one line, and "a\n" gives "a" and
    // an empty one.
    for (const QString& line : normal.split('\n')) {
        builder.Append(line, false, false, false);
        builder.EndParagraph(0);
    }
    return builder.Build(0);
}

} // namespace VorleQuib
