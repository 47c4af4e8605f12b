#pragma once

#include "VorleQuib.Core/Clipboard/ClipboardContent.h"
#include "VorleQuib.Core/Clipboard/ClipboardItem.h"

namespace VorleQuib {

/// Where a draft's image or files were put.
struct ClipboardStoredPayload {
    std::optional<QString> AssetPath;
    QStringList OriginalPaths;
    QStringList StoredFileNames;
    bool IsExternalReference = false;
    bool IsAvailable = true;
};

/// The images and file copies of the history, one folder per entry under one root. Holds nothing but the root.
class ClipboardPayloadStorage {
public:
    /// Larger images are not stored, and larger file selections are kept by reference.
    static constexpr std::int64_t SizeLimit = 104'857'600;

    explicit ClipboardPayloadStorage(QString root) : root_(std::move(root)) {}

    const QString& Root() const { return root_; }

    /// The entry's folder: its id in upper case.
    static QString FolderName(const Guid& id);

    /// Never fails for a file error: a selection that cannot be copied is kept by reference, an image that
    /// cannot be written is unavailable.
    ClipboardStoredPayload Store(const ClipboardDraft& draft) const;
    void Delete(const ClipboardItem& item) const;
    bool CheckAvailable(const ClipboardItem& item) const;
    /// The image, or the first stored copy; the path may no longer exist.
    std::optional<QString> AssetFile(const ClipboardItem& item) const;
    /// The existing stored copies, or the referenced paths as they are.
    QStringList FilePaths(const ClipboardItem& item) const;
    std::optional<QString> RevealPath(const ClipboardItem& item) const;
    /// Writes the entry into `folder` under names of its own, never over a file; returns what was written.
    /// Throws FileError.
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
    static void TryDelete(const QString& folder);

private:
    QString FolderOf(const ClipboardItem& item) const;
    QString Join(const QString& relative) const;

    QString root_;
};

/// A file selection grew past the limit while it was copied.
class PayloadTooLarge : public FileError {
public:
    using FileError::FileError;
};

} // namespace VorleQuib
