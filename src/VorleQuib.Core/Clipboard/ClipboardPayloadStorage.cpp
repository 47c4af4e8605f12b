#include "VorleQuib.Core/Clipboard/ClipboardPayloadStorage.h"

#include "VorleQuib.Core/Basics/Files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace VorleQuib {

namespace {

const QString ImageName = QStringLiteral("image.png");

bool IsFolder(const QString& path)
{
    return QFileInfo(path).isDir();
}

void WriteText(const QString& path, const QString& text)
{
    Files::Replace(path, text.toUtf8());
}

void CopyFile(const QString& source, const QString& destination, std::int64_t* budget)
{
    if (QFileInfo::exists(destination))
        throw FileError(QStringLiteral("%1 exists already").arg(destination));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
    QFile out(destination);
    if (!out.open(QIODevice::NewOnly))
        throw FileError(QStringLiteral("cannot write %1: %2").arg(destination, out.errorString()));
    QByteArray chunk;
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (budget) {
            *budget -= chunk.size();
            if (*budget < 0)
                throw PayloadTooLarge(QStringLiteral("more than the limit to copy"));
        }
        if (out.write(chunk) != chunk.size())
            throw FileError(QStringLiteral("cannot write %1: %2").arg(destination, out.errorString()));
    }
    if (in.error() != QFile::NoError)
        throw FileError(QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
    out.setPermissions(in.permissions());
}

} // namespace

QString ClipboardPayloadStorage::FolderName(const Guid& id)
{
    return FormatGuid(id).toUpper();
}

QString ClipboardPayloadStorage::Join(const QString& relative) const
{
    QString path = relative;
    path.replace(u'\\', u'/');
    return QDir(root_).filePath(path);
}

QString ClipboardPayloadStorage::FolderOf(const ClipboardItem& item) const
{
    return Join(item.AssetPath->section(u'\\', 0, 0));
}

ClipboardStoredPayload ClipboardPayloadStorage::Store(const ClipboardDraft& draft) const
{
    const QString folderName = FolderName(draft.Id);
    const QString folder = QDir(root_).filePath(folderName);
    try {
        if (!QDir().mkpath(root_))
            throw FileError(QStringLiteral("cannot create %1").arg(root_));
        if (draft.SourcePaths.isEmpty()) {
            if (!draft.ImageData)
                return {};
            if (draft.ImageData->size() > SizeLimit)
                return {.IsAvailable = false};
            if (!QDir().mkpath(folder))
                throw FileError(QStringLiteral("cannot create %1").arg(folder));
            Files::Replace(QDir(folder).filePath(ImageName), *draft.ImageData);
            return {.AssetPath = folderName + u'\\' + ImageName};
        }
        const auto reference = [&] {
            bool all = true;
            for (const QString& path : draft.SourcePaths)
                all = all && Exists(path);
            return ClipboardStoredPayload{
                .OriginalPaths = draft.SourcePaths, .IsExternalReference = true, .IsAvailable = all};
        };
        if (draft.ByteCount > SizeLimit)
            return reference();
        if (!QDir().mkpath(folder))
            throw FileError(QStringLiteral("cannot create %1").arg(folder));
        // The size given with the draft leaves out hidden files: the copy counts what it really writes.
        std::int64_t budget = SizeLimit;
        QStringList names;
        for (int i = 0; i < draft.SourcePaths.size(); ++i) {
            const QString name =
                QStringLiteral("%1-").arg(i + 1, 2, 10, QChar(u'0')) +
                ClipboardText::SafeFileName(ClipboardText::FileNameOf(draft.SourcePaths[i]), "Clipboard Item");
            try {
                Copy(draft.SourcePaths[i], QDir(folder).filePath(name), &budget);
            } catch (const PayloadTooLarge&) {
                TryDelete(folder);
                return reference();
            }
            names.push_back(name);
        }
        return {.AssetPath = folderName, .StoredFileNames = names};
    } catch (const FileError&) {
        TryDelete(folder);
        return {.OriginalPaths = draft.SourcePaths,
                .IsExternalReference = !draft.SourcePaths.isEmpty(),
                .IsAvailable = !draft.ImageData.has_value()};
    }
}

void ClipboardPayloadStorage::Delete(const ClipboardItem& item) const
{
    if (item.AssetPath && !item.AssetPath->isEmpty())
        TryDelete(FolderOf(item));
}

bool ClipboardPayloadStorage::CheckAvailable(const ClipboardItem& item) const
{
    if (item.IsExternalReference) {
        if (item.OriginalPaths.isEmpty())
            return false;
        return std::ranges::all_of(item.OriginalPaths, &ClipboardPayloadStorage::Exists);
    }
    switch (item.ContentType) {
    case ClipboardContentType::Image: return item.AssetPath && QFileInfo::exists(Join(*item.AssetPath));
    case ClipboardContentType::File: {
        if (item.StoredFileNames.isEmpty() || !item.AssetPath)
            return false;
        const QDir folder(FolderOf(item));
        return std::ranges::all_of(item.StoredFileNames,
                                   [&](const QString& name) { return Exists(folder.filePath(name)); });
    }
    default: return true;
    }
}

std::optional<QString> ClipboardPayloadStorage::AssetFile(const ClipboardItem& item) const
{
    if (!item.AssetPath)
        return std::nullopt;
    if (item.ContentType == ClipboardContentType::Image)
        return Join(*item.AssetPath);
    const QString folder = FolderOf(item);
    return item.StoredFileNames.isEmpty() ? folder : QDir(folder).filePath(item.StoredFileNames.front());
}

QStringList ClipboardPayloadStorage::FilePaths(const ClipboardItem& item) const
{
    if (item.IsExternalReference)
        return item.OriginalPaths;
    if (!item.AssetPath)
        return {};
    const QDir folder(FolderOf(item));
    QStringList paths;
    for (const QString& name : item.StoredFileNames) {
        if (Exists(folder.filePath(name)))
            paths.push_back(folder.filePath(name));
    }
    return paths;
}

std::optional<QString> ClipboardPayloadStorage::RevealPath(const ClipboardItem& item) const
{
    if (item.ContentType == ClipboardContentType::Image)
        return AssetFile(item);
    const QStringList paths = FilePaths(item);
    return paths.isEmpty() ? std::nullopt : std::optional(paths.front());
}

QStringList ClipboardPayloadStorage::SaveTo(const ClipboardItem& item, const QString& folder,
                                            const QString& fallbackName) const
{
    if (!QDir().mkpath(folder))
        throw FileError(QStringLiteral("cannot create %1").arg(folder));
    const QDir target(folder);
    const QString base = ClipboardText::SafeFileName(item.Title, fallbackName);
    QStringList written;
    const auto text = [&](const QString& extension, const QString& content) {
        const QString path = UniquePath(target.filePath(base + extension));
        WriteText(path, content);
        written.push_back(path);
    };
    switch (item.ContentType) {
    case ClipboardContentType::Text:
        if (item.TextContent)
            text(QStringLiteral(".txt"), *item.TextContent);
        break;
    case ClipboardContentType::Link: {
        const QString link = item.TextContent.value_or(QString()).trimmed();
        const QUrl url(link, QUrl::StrictMode);
        if (!link.isEmpty() && url.isValid() && !url.isRelative())
            text(QStringLiteral(".url"),
                 QStringLiteral("[InternetShortcut]\r\nURL=") + link + QStringLiteral("\r\n"));
        else
            text(QStringLiteral(".txt"), item.TextContent.value_or(QString()));
        break;
    }
    case ClipboardContentType::Color:
        text(QStringLiteral(".txt"), item.ColorHex.value_or(item.TextContent.value_or(QString())));
        break;
    case ClipboardContentType::Image:
        if (const auto asset = AssetFile(item)) {
            const QString path = UniquePath(target.filePath(base + QStringLiteral(".png")));
            Copy(*asset, path);
            written.push_back(path);
        }
        break;
    case ClipboardContentType::File:
        for (const QString& source : FilePaths(item)) {
            QString name = ClipboardText::FileNameOf(source);
            if (!item.IsExternalReference)
                name = StripIndexPrefix(name);
            const QString path = UniquePath(target.filePath(name));
            Copy(source, path);
            written.push_back(path);
        }
        break;
    }
    return written;
}

QString ClipboardPayloadStorage::StripIndexPrefix(const QString& name)
{
    // Stored copies begin with their position in at least two digits and a hyphen.
    qsizetype digits = 0;
    while (digits < name.size() && name[digits] >= u'0' && name[digits] <= u'9')
        ++digits;
    if (digits < 2 || digits + 1 >= name.size() || name[digits] != u'-')
        return name;
    return name.mid(digits + 1);
}

QString ClipboardPayloadStorage::UniquePath(const QString& path)
{
    if (!Exists(path))
        return path;
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    const QDir folder = info.dir();
    for (int n = 1; n <= 999; ++n) {
        const QString candidate = folder.filePath(QStringLiteral("%1 %2%3").arg(stem).arg(n).arg(extension));
        if (!Exists(candidate))
            return candidate;
    }
    return folder.filePath(FormatGuid(NewGuid()) + extension);
}

std::int64_t ClipboardPayloadStorage::SizeOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return 0;
    if (!info.isDir())
        return info.size();
    std::int64_t total = 0;
    QDirIterator files(path, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        total += files.fileInfo().size();
    }
    return total;
}

bool ClipboardPayloadStorage::Exists(const QString& path)
{
    return QFileInfo::exists(path);
}

void ClipboardPayloadStorage::Copy(const QString& source, const QString& destination, std::int64_t* budget)
{
    if (!IsFolder(source)) {
        if (!QFileInfo(source).isFile())
            throw FileError(QStringLiteral("%1 is not a plain file").arg(source));
        CopyFile(source, destination, budget);
        return;
    }
    if (!QDir().mkpath(destination))
        throw FileError(QStringLiteral("cannot create %1").arg(destination));
    const QDir from(source);
    const QDir to(destination);
    const auto every = QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    QDirIterator folders(source, QDir::Dirs | every, QDirIterator::Subdirectories);
    while (folders.hasNext()) {
        const QString relative = from.relativeFilePath(folders.next());
        if (!folders.fileInfo().isDir())
            continue;
        if (!QDir().mkpath(to.filePath(relative)))
            throw FileError(QStringLiteral("cannot create %1").arg(to.filePath(relative)));
    }
    QDirIterator files(source, QDir::Files | every, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        // Opening a named pipe or a device waits for a writer that may never come: only plain files are copied.
        if (files.fileInfo().isFile())
            CopyFile(file, to.filePath(from.relativeFilePath(file)), budget);
    }
}

void ClipboardPayloadStorage::TryDelete(const QString& folder)
{
    QDir dir(folder);
    if (dir.exists())
        dir.removeRecursively();
}

} // namespace VorleQuib
