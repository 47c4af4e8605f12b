#pragma once

#include "VorleQuib.Core/Clipboard/ClipboardContent.h"
#include "VorleQuib.Core/Clipboard/ClipboardItem.h"

#include <QDateTime>

#include <chrono>
#include <memory>

namespace VorleQuib {

/// Where a draft's image or files were put.
struct ClipboardStoredPayload {
    std::optional<QString> AssetPath;
    QStringList OriginalPaths;
    QStringList StoredFileNames;
    bool IsExternalReference = false;
    bool IsAvailable = true;
};

/// The images and file copies of the history, one folder per entry under one root. Copies share the folders
/// in use and the removals under way.
class ClipboardPayloadStorage {
public:
    /// Larger images are not stored, and larger file selections are kept by reference.
    static constexpr std::int64_t SizeLimit = 104'857'600;

    explicit ClipboardPayloadStorage(QString root);

    /// Keeps an entry's folder in place while its files are written or read on another thread: a removal
    /// asked for meanwhile waits until the last copy of the use is gone. Empty for an entry without a folder.
    class Use {
    public:
        Use() = default;

    private:
        friend class ClipboardPayloadStorage;
        struct Held;
        explicit Use(std::shared_ptr<Held> held) : held_(std::move(held)) {}
        std::shared_ptr<Held> held_;
    };
    Use Using(const Guid& id) const;
    Use Using(const ClipboardItem& item) const;

    const QString& Root() const { return root_; }

    /// The entry's folder: its id in upper case.
    static QString FolderName(const Guid& id);

    /// Never fails for a file error: a selection that cannot be copied is kept by reference, an image that
    /// cannot be written is unavailable.
    ClipboardStoredPayload Store(const ClipboardDraft& draft) const;
    /// Removes the entry's folder on the pool, once nothing uses it.
    void Delete(const ClipboardItem& item) const;
    void Delete(const Guid& id) const;
    /// Removes, on the pool, the folders that no entry names (`kept` holds every entry's), left by a program
    /// that ended between storing a copy and recording its entry. Only folders last changed before `before` go,
    /// so that what this run is storing, or has just stored, stays.
    void SweepStrays(const std::vector<ClipboardItemPtr>& kept, const QDateTime& before) const;
    /// Waits until the removals asked for so far are done, at most until `deadline`; whether they are.
    bool WaitForRemovals(std::chrono::steady_clock::time_point deadline) const;
    bool CheckAvailable(const ClipboardItem& item) const;
    /// The image, or the first stored copy; the path may no longer exist.
    std::optional<QString> AssetFile(const ClipboardItem& item) const;
    /// The existing stored copies, or the referenced paths as they are.
    QStringList FilePaths(const ClipboardItem& item) const;
    std::optional<QString> RevealPath(const ClipboardItem& item) const;
    /// Writes the entry into `folder` under names of its own, never over a file; returns what was written.
    /// Throws FileError, leaving no part of a file or folder that it could not finish.
    QStringList SaveTo(const ClipboardItem& item, const QString& folder, const QString& fallbackName) const;

    /// Without the position prefix of a stored copy ("01-", "100-").
    static QString StripIndexPrefix(const QString& name);
    /// The path, or the first free "stem N.ext" up to 999, else a new GUID with the extension.
    static QString UniquePath(const QString& path);
    /// The bytes of a file, or of the files below a folder that are neither hidden nor special; 0 when unknown.
    static std::int64_t SizeOf(const QString& path);
    static bool Exists(const QString& path);
    /// Copies a file, or a folder's whole tree, never over an existing file. With a budget, stops with
    /// PayloadTooLarge once more than that many bytes were copied. Throws FileError.
    static void Copy(const QString& source, const QString& destination, std::int64_t* budget = nullptr);
    /// Removes the folder at once, where it stands; nothing that fails is reported.
    static void TryDelete(const QString& folder);

private:
    /// The entry's folder, or none where its stored path names no folder inside the payload folder.
    std::optional<QString> FolderOf(const ClipboardItem& item) const;
    /// A stored relative path below the payload folder; none where a damaged file names the folder itself or a
    /// place outside it.
    std::optional<QString> Join(const QString& relative) const;
    /// The files of the entry's folder that its stored names give, where every name is a plain one.
    QStringList StoredFiles(const ClipboardItem& item) const;
    void Remove(const QString& folder) const;

    QString root_;
    struct Folders;
    std::shared_ptr<Folders> folders_;
};

/// A file selection grew past the limit while it was copied.
class PayloadTooLarge : public FileError {
public:
    using FileError::FileError;
};

} // namespace VorleQuib
