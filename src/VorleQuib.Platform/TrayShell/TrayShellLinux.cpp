#include "VorleQuib.Platform/TrayShell/TrayShell.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace VorleQuib::TrayShell {

namespace {

/// The freedesktop thumbnail that a file manager made of the file, when it is still as fresh as the file.
std::optional<QImage> CachedThumbnail(const QString& path, int size)
{
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
    const QString name = QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex() + ".png";
    const QString cache =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/thumbnails/";
    for (const char* folder : {"large/", "normal/"}) {
        QImage image(cache + folder + name);
        if (image.isNull())
            continue;
        const qint64 modified = image.text(QStringLiteral("Thumb::MTime")).toLongLong();
        if (modified && modified != QFileInfo(path).lastModified().toSecsSinceEpoch())
            continue;
        return image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return std::nullopt;
}

} // namespace

void Open(const QString& path)
{
    if (!QFileInfo::exists(path))
        throw ShellError(QDir::toNativeSeparators(path) + ": not found");
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        throw ShellError(QStringLiteral("the desktop has no program for ") + QDir::toNativeSeparators(path));
}

void Recycle(const QString& path)
{
    // The desktop's trash, where the file manager can restore it from.
    QFile file(path);
    if (!file.moveToTrash())
        throw ShellError(QDir::toNativeSeparators(path) + ": " +
                         (file.errorString().isEmpty() ? QStringLiteral("cannot be moved to the trash")
                                                       : file.errorString()));
}

void Share(std::uintptr_t, const ShareContent& content, std::function<void(const QString& message)> failed)
{
    // No share sheet on this desktop: an e-mail in the user's mail program, with the files attached.
    if (!content.Text && content.Paths.isEmpty())
        throw ShellError(content.NothingText);
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), content.Title};
    if (content.Text)
        arguments << QStringLiteral("--body") << *content.Text;
    else
        for (const QString& path : content.Paths)
            arguments << QStringLiteral("--attach") << QDir::toNativeSeparators(path);
    // xdg-email tells by its exit code whether a mail program took the message. Not parented, so that the
    // program's end leaves an open mail window alone.
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(
        process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            if (failed)
                failed(QStringLiteral("xdg-email could not be started: ") + process->errorString());
            process->deleteLater();
        });
    QObject::connect(
        process, &QProcess::finished, process, [process, failed](int code, QProcess::ExitStatus status) {
            if ((status != QProcess::NormalExit || code != 0) && failed)
                failed(status == QProcess::NormalExit
                           ? QStringLiteral("xdg-email ended with %1: no mail program took it").arg(code)
                           : QStringLiteral("xdg-email crashed"));
            process->deleteLater();
        });
    process->start(QStringLiteral("xdg-email"), arguments);
}

std::optional<QImage> Thumbnail(const QString& path, int size)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    if (info.isFile()) {
        QImageReader reader(path);
        if (reader.canRead()) {
            reader.setAutoTransform(true);
            const QSize natural = reader.size();
            if (natural.isValid() && (natural.width() > size || natural.height() > size))
                reader.setScaledSize(natural.scaled(size, size, Qt::KeepAspectRatio));
            QImage image = reader.read();
            if (image.isNull())
                throw ShellError(reader.errorString());
            return image;
        }
    }
    return CachedThumbnail(path, size);
}

} // namespace VorleQuib::TrayShell
