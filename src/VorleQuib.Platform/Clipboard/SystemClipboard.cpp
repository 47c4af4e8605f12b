/*
 * Holds the clipboard code that both systems share. A stored picture becomes a ClipboardWrite
 * through Picture, and MimeDataOf turns any ClipboardWrite into the marked mime data that the
 * platform classes hand to Qt. PngOf serves both directions: it encodes pictures to be written and
 * images that were read.
 */
#include "VorleQuib.Platform/Clipboard/SystemClipboard.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QUrl>

namespace VorleQuib {

SystemClipboard* SystemClipboard::Shared()
{
    // Released on purpose from its unique_ptr, so it is never destroyed. The first result sticks:
    // a null from Create is returned to later callers too, without another try.
    static SystemClipboard* const clipboard = Create().release();
    return clipboard;
}

ClipboardWrite ClipboardWrite::Picture(const QString& pngFile)
{
    QFile file(pngFile);
    if (!file.open(QIODevice::ReadOnly))
        throw ClipboardReadError(QStringLiteral("cannot read %1: %2").arg(pngFile, file.errorString()));
    ClipboardWrite write;
    QByteArray bytes = file.readAll();
    // The content decides, not the file's extension; bytes that are already PNG are kept unchanged
    // instead of being encoded again.
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) {
        write.Image = QImage::fromData(bytes, "PNG");
        write.Png = std::move(bytes);
    } else {
        // Another kind of picture is offered as PNG, as the clipboard names it.
        write.Image = QImage::fromData(bytes);
        write.Png = SystemClipboard::PngOf(write.Image);
    }
    if (write.Image.isNull() || !write.Png)
        throw ClipboardReadError(QStringLiteral("cannot read %1: not a picture").arg(pngFile));
    return write;
}

std::optional<QByteArray> SystemClipboard::PngOf(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_ARGB32_Premultiplied).save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}

std::unique_ptr<QMimeData> SystemClipboard::MimeDataOf(const ClipboardWrite& content)
{
    auto mime = std::make_unique<QMimeData>();
    if (content.Text)
        mime->setText(*content.Text);
    // Both forms come from the same picture: the raw PNG bytes and the decoded image for programs
    // that take other formats.
    if (content.Png) {
        mime->setData(QStringLiteral("image/png"), *content.Png);
        mime->setImageData(content.Image);
    }
    if (!content.Paths.isEmpty()) {
        QList<QUrl> urls;
        for (const QString& path : content.Paths)
            urls.push_back(QUrl::fromLocalFile(path));
        mime->setUrls(urls);
    }
    // A type of its own is offered under its name, on both systems.
    mime->setData(ClipboardPrivacy::OwnMarkerFormat, "1");
    return mime;
}

QString SystemClipboard::RuleNameOfTarget(const QString& target)
{
    // Matching ignores case and, for plain text and HTML, parameters: "text/plain;charset=utf-8"
    // gives "CF_UNICODETEXT".
    const QString lower = target.toLower();
    if (lower == u"utf8_string" || lower == u"string" || lower == u"text" || lower == u"compound_text" ||
        lower.startsWith(u"text/plain"))
        return QStringLiteral("CF_UNICODETEXT");
    if (lower.startsWith(u"text/html"))
        return QStringLiteral("HTML Format");
    if (lower == u"text/rtf" || lower == u"text/richtext" || lower == u"application/rtf")
        return QStringLiteral("Rich Text Format");
    if (lower == u"image/bmp" || lower == u"image/x-bmp")
        return QStringLiteral("CF_DIB");
    if (lower == u"image/tiff")
        return QStringLiteral("CF_TIFF");
    return target;
}

} // namespace VorleQuib
