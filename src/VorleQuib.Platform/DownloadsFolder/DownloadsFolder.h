#pragma once

#include "VorleQuib.Core/Basics/Time.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace VorleQuib {

/// One file directly in a folder, as its listing reports it.
struct FolderFile {
    QString Name;
    std::int64_t Length = 0;
    bool Hidden = false;
    /// The later of its creation and its last write.
    Instant Touched{};
};

class FolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The user's downloads folder, where browsers write their downloads.
namespace DownloadsFolder {

/// The system's own downloads folder, else "Downloads" in the home folder; nothing when neither exists.
std::optional<QString> Find();

/// The files directly in `folder`, without subfolders. Throws FolderError when the folder cannot be read.
std::vector<FolderFile> List(const QString& folder);

/// The length of a file that another program may be writing, as it is now; nothing when the file cannot be
/// opened. Directory listings may lag behind on some systems.
std::optional<std::int64_t> LiveLength(const QString& path);

/// Shows the folder of `path` in the file manager with the file selected. When the file manager cannot be
/// started, `failed` is told why, at once or on a later turn of the UI thread. Call it on the UI thread.
void Reveal(const QString& path, std::function<void(const QString& message)> failed);

} // namespace DownloadsFolder

/// Tells of changes to the files directly in a folder: created, removed, renamed, grown or written. Changed and
/// Failed are raised on the UI thread; a burst of changes may come as one.
class FolderWatcher : public QObject {
    Q_OBJECT
public:
    /// Throws FolderError.
    static std::unique_ptr<FolderWatcher> Create(const QString& folder);

signals:
    void Changed();
    /// A file came into the folder, made there or renamed or moved into it; raised before Changed.
    void Appeared(const QString& path);
    /// A file left the folder, removed or renamed or moved away; raised before Changed.
    void Disappeared(const QString& path);
    /// The watcher lost track, and the message says why: its buffer overflowed, say, and it carries on; or the
    /// folder itself was removed or moved, or the system's watch failed, and it reports nothing more.
    void Failed(const QString& message);
};

} // namespace VorleQuib
