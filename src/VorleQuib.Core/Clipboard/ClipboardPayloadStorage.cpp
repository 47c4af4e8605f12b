/*
 * Copies the images and files of clipboard entries into one folder per entry under a root, and
 * finds, exports and removes them again. Store() writes a folder and returns relative names; the
 * reading methods turn those names back into paths through Join(), which refuses whatever could
 * lead outside the root. Deletion runs in background tasks, while Using() counts the users of a
 * folder, so a removal asked for during a use is put off until the last one ends. Counts and
 * pending removals sit in one Folders object behind a mutex, which copies of the storage and
 * running tasks share.
 */
#include "VorleQuib.Core/Clipboard/ClipboardPayloadStorage.h"

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

namespace VorleQuib {

namespace {

const QString ImageName = QStringLiteral("image.png");

/// A name of one file or folder, which a stored path may hold: nothing that climbs, a drive or a separator.
bool IsPlainName(const QString& name)
{
    // The empty name is refused because splitting a path such as "a//b", or one with a leading
    // slash, yields an empty part.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.contains(u':');
}

bool IsFolder(const QString& path)
{
    return QFileInfo(path).isDir();
}

/// A file of its own: one that appeared at the path meanwhile is never written over.
void OpenNew(QFile& out)
{
    // NewOnly checks and creates in one step, so no other file can slip in between as it could
    // after a separate existence check.
    if (!out.open(QIODevice::NewOnly))
        throw FileError(QStringLiteral("cannot write a copy: %1").arg(out.errorString()));
}

/// Writes all of `bytes`, or removes the file again (a full disk leaves no cut-off copy behind).
void Finish(QFile& out, const char* data, qint64 size)
{
    // A short write counts as a failure, not only a reported error.
    if (out.write(data, size) == size)
        return;
    // The message is taken first, since remove() closes the file and resets its error.
    const QString message = out.errorString();
    out.remove();
    throw FileError(QStringLiteral("cannot write a copy: %1").arg(message));
}

void WriteText(const QString& path, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QFile out(path);
    OpenNew(out);
    Finish(out, bytes.constData(), bytes.size());
    if (!out.flush())
        Finish(out, nullptr, 1);
}

// Copies in pieces of 1 MiB. The budget is the caller's and goes down across calls, so several
// files can share one limit.
void CopyFile(const QString& source, const QString& destination, std::int64_t* budget)
{
    if (QFileInfo::exists(destination))
        throw FileError(QStringLiteral("a file of the copy's name exists already"));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("cannot read a copied file: %1").arg(in.errorString()));
    QFile out(destination);
    OpenNew(out);
    QByteArray chunk;
    // read() returns nothing both at the end and on an error, which is why in.error() is checked
    // after the loop.
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (budget) {
            *budget -= chunk.size();
            // Checked before the piece is written, and exactly 0 still passes: with a budget of
            // 104,857,600 the 100th full piece leaves 0, and one byte more stops the copy.
            if (*budget < 0) {
                out.remove();
                throw PayloadTooLarge(QStringLiteral("more than the limit to copy"));
            }
        }
        Finish(out, chunk.constData(), chunk.size());
    }
    if (in.error() != QFile::NoError) {
        out.remove();
        throw FileError(QStringLiteral("cannot read a copied file: %1").arg(in.errorString()));
    }
    if (!out.flush())
        Finish(out, nullptr, 1);
    // A read-only source gives a read-only copy, so this comes after all writing. Failing to carry
    // the permissions over does not fail the copy.
    out.setPermissions(in.permissions());
}

} // namespace

/// The entry folders that are in use, and the removals that wait for them or are under way.
struct ClipboardPayloadStorage::Folders : std::enable_shared_from_this<Folders> {
    // Guards the three fields InUse, Doomed and Removing.
    std::mutex Mutex;
    std::condition_variable Settled;
    // Number of live uses by cleaned folder path. An entry is erased at zero, so contains() alone
    // means "in use".
    std::map<QString, int> InUse;
    /// Asked to go while in use.
    std::set<QString> Doomed;
    // Background tasks started and not yet finished, a sweep included.
    int Removing = 0;

    /// With the lock held.
    void StartRemoval(const QString& folder)
    {
        // Raised before the task exists, under the caller's lock, so WaitForRemovals() cannot see
        // zero between the request and its start.
        ++Removing;
        // The task holds the shared state itself and may outlive the storage. It locks the mutex
        // the caller still holds, so Start() must not run it inline.
        Background::Start([self = shared_from_this(), folder] {
            std::unique_lock lock(self->Mutex);
            // Taken into use since it was asked for: it goes when that use ends.
            if (self->InUse.contains(folder)) {
                // Entered in Doomed before Removing goes down, under one lock: a waiter never
                // finds both empty while the folder is still due to go.
                self->Doomed.insert(folder);
            } else {
                // Deleting a large tree can take long, so other folders are not blocked meanwhile;
                // Removing still counts this one.
                lock.unlock();
                TryDelete(folder);
                lock.lock();
            }
            --self->Removing;
            self->Settled.notify_all();
        });
    }

    // Ends one use, and must match one earlier increment made by Using().
    void Release(const QString& folder)
    {
        const std::lock_guard lock(Mutex);
        if (--InUse[folder] > 0)
            return;
        // Erased before the removal starts: the task would otherwise find the folder in use and
        // doom it again, with no later release to free it.
        InUse.erase(folder);
        if (Doomed.erase(folder) > 0)
            StartRemoval(folder);
        Settled.notify_all();
    }
};

// One counted use. Copies of a Use share it through a shared_ptr, so the count drops once, when
// the last copy goes.
struct ClipboardPayloadStorage::Use::Held {
    Held(std::shared_ptr<Folders> owner, QString folder) : Owner(std::move(owner)), Folder(std::move(folder)) {}
    // A copied Held would release the same count twice.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { Owner->Release(Folder); }

    std::shared_ptr<Folders> Owner;
    QString Folder;
};

ClipboardPayloadStorage::ClipboardPayloadStorage(QString root)
    : root_(std::move(root)), folders_(std::make_shared<Folders>())
{
}

// The folder need not exist yet: Store() takes its use before creating anything. cleanPath() gives
// the path the same spelling as in Remove() and the sweep, which look it up as a key.
ClipboardPayloadStorage::Use ClipboardPayloadStorage::Using(const Guid& id) const
{
    const QString folder = QDir::cleanPath(QDir(root_).filePath(FolderName(id)));
    {
        const std::lock_guard lock(folders_->Mutex);
        ++folders_->InUse[folder];
    }
    return Use(std::make_shared<Use::Held>(folders_, folder));
}

// Goes by the stored path instead of the id. An entry without a valid one gets an empty Use that
// counts nothing.
ClipboardPayloadStorage::Use ClipboardPayloadStorage::Using(const ClipboardItem& item) const
{
    const auto owned = FolderOf(item);
    if (!owned)
        return {};
    const QString folder = QDir::cleanPath(*owned);
    {
        const std::lock_guard lock(folders_->Mutex);
        ++folders_->InUse[folder];
    }
    return Use(std::make_shared<Use::Held>(folders_, folder));
}

// The check and the mark happen under one lock, so no use can begin between them. One that begins
// before the background task runs is caught by the task's own check.
void ClipboardPayloadStorage::Remove(const QString& path) const
{
    const QString folder = QDir::cleanPath(path);
    const std::lock_guard lock(folders_->Mutex);
    if (folders_->InUse.contains(folder))
        folders_->Doomed.insert(folder);
    else
        folders_->StartRemoval(folder);
}

void ClipboardPayloadStorage::SweepStrays(const std::vector<ClipboardItemPtr>& kept,
                                          const QDateTime& before) const
{
    // By name without regard to case, as the folders of Windows are.
    std::set<QString> named;
    // Gathered on the calling thread, so the task needs no access to the entries. "AB\image.png"
    // gives "AB"; a path that fails the check protects no folder.
    for (const ClipboardItemPtr& item : kept) {
        if (item->AssetPath && FolderOf(*item))
            named.insert(item->AssetPath->section(u'\\', 0, 0).toUpper());
    }
    const std::lock_guard lock(folders_->Mutex);
    // The sweep counts as a removal too, so a waiter does not return before the folders have been
    // listed.
    ++folders_->Removing;
    Background::Start([self = folders_, root = root_, named = std::move(named), before] {
        const QFileInfoList folders =
            QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo& folder : folders) {
            // A linked folder is left alone, and so is one changed exactly at `before`.
            if (named.contains(folder.fileName().toUpper()) || folder.isSymLink() ||
                folder.lastModified() >= before)
                continue;
            const QString path = QDir::cleanPath(QDir(root).filePath(folder.fileName()));
            // Locked anew for every folder, as StartRemoval() needs the lock held and other users
            // get their turn in between.
            const std::lock_guard held(self->Mutex);
            if (!self->InUse.contains(path))
                self->StartRemoval(path);
        }
        const std::lock_guard done(self->Mutex);
        // Lowered last: the removals started above are already counted, so the total does not
        // touch zero early.
        --self->Removing;
        self->Settled.notify_all();
    });
}

// Returns at once when nothing is pending. False means that a removal is still running or that a
// use still holds a doomed folder; the removals go on regardless. Requests made during the wait
// prolong it too.
bool ClipboardPayloadStorage::WaitForRemovals(std::chrono::steady_clock::time_point deadline) const
{
    std::unique_lock lock(folders_->Mutex);
    return folders_->Settled.wait_until(lock, deadline,
                                        [&] { return folders_->Removing == 0 && folders_->Doomed.empty(); });
}

QString ClipboardPayloadStorage::FolderName(const Guid& id)
{
    return FormatGuid(id).toUpper();
}

// Stored paths use backslashes, and every part must be a plain name. "AB\image.png" becomes
// root/AB/image.png, while "AB\..\x", "C:\x" and an empty path give none.
std::optional<QString> ClipboardPayloadStorage::Join(const QString& relative) const
{
    QString path = relative;
    path.replace(u'\\', u'/');
    const QStringList parts = path.split(u'/');
    if (!std::ranges::all_of(parts, &IsPlainName))
        return std::nullopt;
    return QDir(root_).filePath(path);
}

std::optional<QString> ClipboardPayloadStorage::FolderOf(const ClipboardItem& item) const
{
    // The whole stored path is checked, not only its folder: a damaged one is not trusted with a removal.
    if (!item.AssetPath || !Join(*item.AssetPath))
        return std::nullopt;
    return Join(item.AssetPath->section(u'\\', 0, 0));
}

// One name that is not plain voids the whole list. Whether the files exist is left to the callers.
QStringList ClipboardPayloadStorage::StoredFiles(const ClipboardItem& item) const
{
    const auto folder = FolderOf(item);
    if (!folder || !std::ranges::all_of(item.StoredFileNames, &IsPlainName))
        return {};
    QStringList paths;
    for (const QString& name : item.StoredFileNames)
        paths.push_back(QDir(*folder).filePath(name));
    return paths;
}

ClipboardStoredPayload ClipboardPayloadStorage::Store(const ClipboardDraft& draft) const
{
    const QString folderName = FolderName(draft.Id);
    const QString folder = QDir(root_).filePath(folderName);
    // Held until return: a Delete() of this id meanwhile only marks the folder, which goes after
    // the writing has ended.
    const Use writing = Using(draft.Id);
    try {
        if (!QDir().mkpath(root_))
            throw FileError(QStringLiteral("cannot create %1").arg(root_));
        if (draft.SourcePaths.isEmpty()) {
            // A draft with neither paths nor an image needs no folder and counts as available.
            if (!draft.ImageData)
                return {};
            if (draft.ImageData->size() > SizeLimit)
                return {.IsAvailable = false};
            if (!QDir().mkpath(folder))
                throw FileError(QStringLiteral("cannot create %1").arg(folder));
            Files::Replace(QDir(folder).filePath(ImageName), *draft.ImageData);
            // Relative to the root and joined with a backslash, the separator at which FolderOf()
            // cuts off the folder.
            return {.AssetPath = folderName + u'\\' + ImageName};
        }
        const auto reference = [&] {
            bool all = true;
            for (const QString& path : draft.SourcePaths)
                all = all && Exists(path);
            return ClipboardStoredPayload{
                .OriginalPaths = draft.SourcePaths, .IsExternalReference = true, .IsAvailable = all};
        };
        // A selection known to be too large is not copied at all; the budget below catches one
        // whose given size was too low.
        if (draft.ByteCount > SizeLimit)
            return reference();
        if (!QDir().mkpath(folder))
            throw FileError(QStringLiteral("cannot create %1").arg(folder));
        // The size given with the draft leaves out hidden files: the copy counts what it really writes.
        std::int64_t budget = SizeLimit;
        QStringList names;
        for (int i = 0; i < draft.SourcePaths.size(); ++i) {
            // The position keeps equal names apart: two files "a.txt" become "01-a.txt" and
            // "02-a.txt". The hundredth begins with "100-".
            const QString name =
                QStringLiteral("%1-").arg(i + 1, 2, 10, QChar(u'0')) +
                ClipboardText::CleanFileName(ClipboardText::FileNameOf(draft.SourcePaths[i]), "Clipboard Item");
            try {
                Copy(draft.SourcePaths[i], QDir(folder).filePath(name), &budget);
            } catch (const PayloadTooLarge&) {
                // Also drops the sources already copied, as a selection is stored whole or not at
                // all.
                TryDelete(folder);
                return reference();
            }
            names.push_back(name);
        }
        return {.AssetPath = folderName, .StoredFileNames = names};
    } catch (const FileError&) {
        TryDelete(folder);
        // A failed file selection falls back to its original paths; a failed image has nothing to
        // fall back on.
        return {.OriginalPaths = draft.SourcePaths,
                .IsExternalReference = !draft.SourcePaths.isEmpty(),
                .IsAvailable = !draft.ImageData.has_value()};
    }
}

// Only the folder under the root goes. The original files of a referenced selection are not
// touched.
void ClipboardPayloadStorage::Delete(const ClipboardItem& item) const
{
    if (const auto folder = FolderOf(item))
        Remove(*folder);
}

void ClipboardPayloadStorage::Delete(const Guid& id) const
{
    Remove(QDir(root_).filePath(FolderName(id)));
}

bool ClipboardPayloadStorage::CheckAvailable(const ClipboardItem& item) const
{
    if (item.IsExternalReference) {
        // Asked separately because all_of() is true for an empty list; the stored files below need
        // the same check.
        if (item.OriginalPaths.isEmpty())
            return false;
        return std::ranges::all_of(item.OriginalPaths, &ClipboardPayloadStorage::Exists);
    }
    switch (item.ContentType) {
    case ClipboardContentType::Image: {
        const auto file = AssetFile(item);
        return file && QFileInfo::exists(*file);
    }
    case ClipboardContentType::File: {
        const QStringList files = StoredFiles(item);
        return !files.isEmpty() && std::ranges::all_of(files, &ClipboardPayloadStorage::Exists);
    }
    default: return true;
    }
}

std::optional<QString> ClipboardPayloadStorage::AssetFile(const ClipboardItem& item) const
{
    if (!item.AssetPath)
        return std::nullopt;
    // For an image the stored path names the file itself, for files only their folder.
    if (item.ContentType == ClipboardContentType::Image)
        return Join(*item.AssetPath);
    if (item.StoredFileNames.isEmpty())
        return FolderOf(item);
    const QStringList files = StoredFiles(item);
    return files.isEmpty() ? std::nullopt : std::optional(files.front());
}

QStringList ClipboardPayloadStorage::FilePaths(const ClipboardItem& item) const
{
    if (item.IsExternalReference)
        return item.OriginalPaths;
    QStringList paths = StoredFiles(item);
    paths.removeIf([](const QString& path) { return !Exists(path); });
    return paths;
}

std::optional<QString> ClipboardPayloadStorage::RevealPath(const ClipboardItem& item) const
{
    if (item.ContentType == ClipboardContentType::Image)
        return AssetFile(item);
    const QStringList paths = FilePaths(item);
    return paths.isEmpty() ? std::nullopt : std::optional(paths.front());
}

// Names come from UniquePath(), and the files are created as new ones, so a name taken in between
// ends in a FileError instead of an overwrite. Entries finished before a failure stay in the
// folder.
QStringList ClipboardPayloadStorage::SaveTo(const ClipboardItem& item, const QString& folder,
                                            const QString& fallbackName) const
{
    if (!QDir().mkpath(folder))
        throw FileError(QStringLiteral("cannot create %1").arg(folder));
    const QDir target(folder);
    const QString base = ClipboardText::SafeFileName(item.Title, fallbackName);
    // Keeps the stored copies from being removed while they are read.
    const Use reading = Using(item);
    QStringList written;
    const auto text = [&](const QString& extension, const QString& content) {
        const QString path = UniquePath(target.filePath(base + extension));
        WriteText(path, content);
        written.push_back(path);
    };
    const auto copy = [&](const QString& source, const QString& path) {
        Copy(source, path);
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
        // A link without a scheme counts as relative and is saved as plain text, untrimmed.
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
            copy(*asset, UniquePath(target.filePath(base + QStringLiteral(".png"))));
        }
        break;
    case ClipboardContentType::File:
        for (const QString& source : FilePaths(item)) {
            QString name = ClipboardText::FileNameOf(source);
            // Referenced files carry no added position, so a song named "01-intro.mp3" keeps its
            // number.
            if (!item.IsExternalReference)
                name = StripIndexPrefix(name);
            // Without its position a stored "01-con.txt" would name a device.
            copy(source, UniquePath(target.filePath(ClipboardText::SafeFileName(name, fallbackName))));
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
    // "01-a.txt" gives "a.txt"; "1-a.txt" and "01-" stay as they are. "2024-plan.txt" would become
    // "plan.txt", so this is for stored names only.
    if (digits < 2 || digits + 1 >= name.size() || name[digits] != u'-')
        return name;
    return name.mid(digits + 1);
}

// Only proposes a path and reserves nothing.
QString ClipboardPayloadStorage::UniquePath(const QString& path)
{
    if (!Exists(path))
        return path;
    const QFileInfo info(path);
    const QString name = info.fileName();
    // Only a dot after the first character starts an extension: "a.tar.gz" becomes "a.tar 1.gz",
    // and ".profile" becomes ".profile 1".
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
    // Without QDir::Hidden the total can be lower than what Copy() writes for the same folder.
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
            throw FileError(QStringLiteral("a copied item is not a plain file"));
        CopyFile(source, destination, budget);
        return;
    }
    // A folder of its own: one that appeared there meanwhile is not filled.
    if (!QDir().mkdir(destination))
        throw FileError(QStringLiteral("cannot create the folder of a copy"));
    try {
        const QDir from(source);
        const QDir to(destination);
        const auto every = QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
        // Folders come first, so each file finds its parent and empty folders are kept. Linked
        // folders are not entered, so a loop of links cannot trap the walk.
        QDirIterator folders(source, QDir::Dirs | every, QDirIterator::Subdirectories);
        while (folders.hasNext()) {
            const QString relative = from.relativeFilePath(folders.next());
            if (!folders.fileInfo().isDir())
                continue;
            if (!QDir().mkpath(to.filePath(relative)))
                throw FileError(QStringLiteral("cannot create a folder within a copy"));
        }
        QDirIterator files(source, QDir::Files | every, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            // Opening a named pipe or a device waits for a writer that may never come: only plain files are
            // copied.
            if (files.fileInfo().isFile())
                CopyFile(file, to.filePath(from.relativeFilePath(file)), budget);
        }
    } catch (const FileError&) {
        // The folder is this copy's own: a copy cut off (a full disk) leaves nothing half done behind.
        QDir(destination).removeRecursively();
        // Rethrown with its own type, by which Store() tells PayloadTooLarge from other errors.
        throw;
    }
}

// Does not look at the use counts: Store() calls it on the folder it is writing, the removal task
// after checking them.
void ClipboardPayloadStorage::TryDelete(const QString& folder)
{
    QDir dir(folder);
    if (dir.exists())
        dir.removeRecursively();
}

} // namespace VorleQuib
