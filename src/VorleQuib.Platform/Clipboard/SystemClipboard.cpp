#include "VorleQuib.Platform/Clipboard/SystemClipboard.h"

#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QUrl>

namespace VorleQuib {

std::unique_ptr<QMimeData> SystemClipboard::MimeDataOf(const ClipboardWrite& content)
{
    auto mime = std::make_unique<QMimeData>();
    if (content.Text)
        mime->setText(*content.Text);
    if (content.PngFile) {
        QFile file(*content.PngFile);
        if (!file.open(QIODevice::ReadOnly))
            throw ClipboardReadError(
                QStringLiteral("cannot read %1: %2").arg(*content.PngFile, file.errorString()));
        const QByteArray png = file.readAll();
        mime->setData(QStringLiteral("image/png"), png);
        mime->setImageData(QImage::fromData(png, "PNG"));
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
