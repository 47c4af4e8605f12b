/*
 * Opens a dropped file early and copies it later from the open handle rather than by its name.
 * Open reports failure as null, while Copy throws a FileError that names the path concerned. Until
 * the commit the target does not exist, so each failure before it leaves only a temporary file,
 * which QSaveFile removes.
 */
#include "VorleQuib.Core/Tray/HeldFile.h"

#include "VorleQuib.Core/Basics/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace VorleQuib::HeldFile {

namespace {

[[noreturn]] void Fail(const QString& path, const QString& reason)
{
    throw FileError(QDir::toNativeSeparators(path) + ": " + reason);
}

} // namespace

std::unique_ptr<QFile> Open(const QString& path)
{
    auto file = std::make_unique<QFile>(path);
    return file->open(QIODevice::ReadOnly) ? std::move(file) : nullptr;
}

void Copy(QFile& source, const QString& path, const QString& target)
{
    if (QFileInfo::exists(target))
        Fail(target, QStringLiteral("already exists"));
    QSaveFile copy(target);
    if (!copy.open(QIODevice::WriteOnly))
        Fail(target, copy.errorString());
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        // Reading goes on from the source's current position, so a source that was read before
        // must be rewound for a full copy. The 1 MiB buffer keeps memory use the same for files of
        // every size.
        const qint64 read = source.read(buffer.data(), buffer.size());
        if (read < 0)
            Fail(path, source.errorString());
        if (read == 0)
            break;
        // A short write counts as a failure, so a full disk cannot pass for a finished copy.
        if (copy.write(buffer.constData(), read) != read)
            Fail(target, copy.errorString());
    }
    if (!copy.commit())
        Fail(target, copy.errorString());
    // Read by name, so unknown once the source is gone; the copy then keeps the usual ones.
    if (const QFile::Permissions permissions = QFile::permissions(path))
        QFile::setPermissions(target, permissions | QFileDevice::WriteOwner);
}

} // namespace VorleQuib::HeldFile
