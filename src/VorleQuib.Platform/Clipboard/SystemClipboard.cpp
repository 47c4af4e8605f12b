#include "VorleQuib.Platform/Clipboard/SystemClipboard.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QUrl>

namespace VorleQuib {

ClipboardWrite ClipboardWrite::Picture(const QString& pngFile)
{
    QFile file(pngFile);
    if (!file.open(QIODevice::ReadOnly))
        throw ClipboardReadError(QStringLiteral("cannot read %1: %2").arg(pngFile, file.errorString()));
    ClipboardWrite write;
    write.Png = file.readAll();
    write.Image = QImage::fromData(*write.Png, "PNG");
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

} // namespace VorleQuib
