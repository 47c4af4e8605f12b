#pragma once

#include "VorleQuib.Core/Basics/JsonFile.h"
#include "VorleQuib.Core/Tray/TrayEntry.h"

#include <QFile>
#include <QObject>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace VorleQuib {

/// What a tray store is handed beside its root folder.
struct TrayStoreOptions {
    /// Where files are copied from into "TrayFiles"; nothing: the system's temporary folder.
    std::optional<QString> TemporaryRoot;
    /// Nothing: deletes the path for good.
    std::function<void(const QString& path)> Delete;
    /// Opens a temporary file for reading until it is copied, or gives nothing; nothing: Qt's own, which on
    /// Windows keeps other programs from deleting the file meanwhile.
    std::function<std::unique_ptr<QFile>(const QString& path)> OpenSource;
    /// Whether a file or folder is at the path; nothing: the file system. Asked on the pool, apart from the
    /// synchronous Add, Remove, FinishExport and RefreshAvailability.
    std::function<bool(const QString& path)> Exists;
    Clock Now = VorleQuib::Now;
    PathRules Rules = PathRules::ThisSystem();
};

/// The tray's shelf: the ordered entries, their state file "tray_state.json" in the root folder, the store's
/// own copies of files that come from the temporary folder (in "TrayFiles" beside it), and what becomes of
/// entries dragged out. Only those copies are ever deleted; the user's own files are left alone. UI thread.
class TrayStore : public QObject {
    Q_OBJECT
public:
    /// Sends a path away (the recycle bin); throws on failure.
    using Deleter = std::function<void(const QString& path)>;

    using Options = TrayStoreOptions;

    /// A drag-out without a reported outcome is remembered for this long.
    static constexpr auto ExportWindow = 120s;

    /// Loads the state file at once; whether the entries' paths are there is looked at on the pool.
    explicit TrayStore(QString root, Options options = {});

    const std::vector<TrayEntry>& Entries() const { return entries_; }
    const TrayEntry* Find(const Guid& id) const;
    QString StoredFilesFolder() const { return root_ + "/TrayFiles"; }

    /// Adds files and folders at the end, copying those under the temporary folder into "TrayFiles" first.
    /// Paths already in the tray are skipped; missing ones, and ones that cannot be copied, are failures named
    /// by their last segment.
    TrayChangeResult Add(const QStringList& paths);
    /// Add for the UI thread, with the paths looked at and the copies made on the pool: the entries are
    /// appended once their copies are done, in the order of the calls, and `done` (which may be empty) then
    /// receives the result. The temporary files (up to 256 of a call, as many as open within a moment) are
    /// opened before this returns and every call's copies start at once, so a program that clears its
    /// temporary files when its drop returns loses nothing; the others, and a folder's files, are opened as
    /// they are copied.
    void AddInBackground(const QStringList& paths, std::function<void(const TrayChangeResult&)> done = {});
    /// Removes the entries, handing the store's own copies to the deleter; an entry whose copy cannot be
    /// deleted stays and is a failure named by its label.
    TrayChangeResult Remove(const std::vector<Guid>& ids);
    /// Changes the label only: trimmed, trailing separators dropped, the last segment kept. False for an
    /// unknown entry, an empty label or the same one.
    bool Rename(const Guid& id, const QString& name);
    /// After a drag out of the tray: with Alt held nothing changes; a copy or a move removes the entries; with
    /// no outcome the paths are remembered for ExportWindow and only entries whose file is gone leave.
    std::vector<TrayEntry> FinishExport(const QStringList& paths, ExportOutcome outcome, bool altHeld,
                                        std::optional<Instant> now = {});
    /// Checks that every entry's path still exists; a missing one that was dragged out within ExportWindow
    /// leaves the tray. True when anything changed.
    bool RefreshAvailability(std::optional<Instant> now = {});
    /// RefreshAvailability with the paths looked at on the pool, for the UI thread.
    void RefreshAvailabilityInBackground();
    /// The distinct parent folders of the entries, in order.
    QStringList WatchedFolders() const;

    /// The message of the last failed load or save; a successful save clears it.
    const std::optional<QString>& PersistenceError() const { return persistenceError_; }

signals:
    void Changed();

private:
    void Load();
    void Save();
    QString ExportKey(const QString& path) const;
    bool Exists(const QString& path) const;

    /// The names in "TrayFiles" that copies under way are taking, shared by the copies on the pool.
    struct Reservations;

    /// What Add does with each path: told apart by the path alone on the UI thread, which also opens the
    /// temporary files; whatever asks the file system more is done by Carry.
    struct AddPlan {
        struct Item {
            QString Given;
            /// The path to add: the copy's once it is made.
            QString Path;
            /// Where a copy goes: a free name, reserved while it is made.
            QString Target;
            /// A temporary file, opened when planned; a folder, or a file that could not be opened, has none.
            std::shared_ptr<QFile> Source;
            bool Stored = false;
            bool Copy = false;
            bool Failed = false;
        };
        std::vector<Item> Items;
        QString StoredFiles;
        PathRules Rules;
        std::shared_ptr<Reservations> Reserved;
        std::function<bool(const QString& path)> Exists;
        /// An add on the pool's place in the order of the calls; 0 for one made at once.
        std::uint64_t Ticket = 0;

        /// Tells which paths exist and makes the copies under free names; a path that is missing or cannot
        /// be copied marks its item. Any thread; one with a ticket waits for the adds before it to name
        /// their copies. Throws only before it has made any copy.
        void Carry();
        /// Takes a free name in "TrayFiles" for a copy of the path until Unreserve.
        QString Reserve(const QString& path);
        void Unreserve(const QString& target);
    };
    struct PendingAdd {
        std::shared_ptr<AddPlan> Plan;
        std::function<void(const TrayChangeResult&)> Done;
        bool Ready = false;
    };

    /// Looks at the paths' text only, and opens the temporary files among them.
    AddPlan PlanAdd(const QStringList& paths);
    std::vector<std::pair<Guid, QString>> EntryPaths() const;
    bool ApplyAvailability(const std::vector<std::pair<Guid, bool>>& seen, Instant time);
    TrayChangeResult Append(const AddPlan& plan);
    /// Appends the adds at the front of the queue whose copies are done.
    void FinishReadyAdds();

    QString root_;
    QString temporaryRoot_;
    Deleter delete_;
    std::function<std::unique_ptr<QFile>(const QString& path)> openSource_;
    std::function<bool(const QString& path)> exists_;
    Clock now_;
    PathRules rules_;
    JsonFile file_;
    std::vector<TrayEntry> entries_;
    std::optional<QString> persistenceError_;
    std::map<QString, Instant> exported_;
    std::deque<PendingAdd> pendingAdds_;
    bool finishing_ = false;
    std::shared_ptr<Reservations> reserved_;
};

} // namespace VorleQuib
