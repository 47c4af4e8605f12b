#include "VorleQuib.Core/Tray/TrayStore.h"

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Tray/HeldFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>

namespace VorleQuib {

namespace {

[[noreturn]] void Fail(const QString& path, const QString& reason)
{
    throw FileError(QDir::toNativeSeparators(path) + ": " + reason);
}

void CopyFile(const QString& source, const QString& target)
{
    // Qt writes to a temporary file beside the target and renames it, so a copy cut short (a full disk, a
    // source that went away) leaves nothing under the target's name.
    QFile file(source);
    if (QFileInfo::exists(target))
        Fail(target, QStringLiteral("already exists"));
    if (!file.copy(target))
        Fail(source, file.errorString());
}

/// Copies a file, or a folder with everything below it, to a target that does not exist yet. Nothing is
/// overwritten; a folder copy that fails is taken away again.
void CopyPath(const QString& source, const QString& target)
{
    if (!QFileInfo(source).isDir()) {
        CopyFile(source, target);
        return;
    }
    if (QFileInfo::exists(target) || !QDir().mkpath(target))
        Fail(target, QStringLiteral("cannot create the folder"));
    try {
        const QDir from(source);
        QDirIterator folders(source, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                             QDirIterator::Subdirectories);
        while (folders.hasNext()) {
            const QString folder = target + '/' + from.relativeFilePath(folders.next());
            if (!QDir().mkpath(folder))
                Fail(folder, QStringLiteral("cannot create the folder"));
        }
        QDirIterator files(source, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            CopyFile(file, target + '/' + from.relativeFilePath(file));
        }
        // A folder that went away while it was listed reads as empty: that is no copy of it.
        if (!QFileInfo(source).isDir())
            Fail(source, QStringLiteral("went away during the copy"));
    } catch (...) {
        QDir(target).removeRecursively();
        throw;
    }
}

void DeletePath(const QString& path)
{
    const QFileInfo info(path);
    const bool removed = info.isDir() && !info.isSymLink() ? QDir(info.absoluteFilePath()).removeRecursively()
                                                           : QFile::remove(path);
    if (!removed)
        Fail(path, QStringLiteral("cannot be deleted"));
}

} // namespace

TrayStore::TrayStore(QString root, Options options)
    : root_(FileNaming::Standardize(root, options.Rules)),
      temporaryRoot_(FileNaming::Standardize(options.TemporaryRoot.value_or(QDir::tempPath()), options.Rules)),
      delete_(options.Delete ? std::move(options.Delete) : Deleter(&DeletePath)),
      openSource_(options.OpenSource ? std::move(options.OpenSource) : &HeldFile::Open),
      exists_(options.Exists ? std::move(options.Exists)
                             : [](const QString& path) { return QFileInfo::exists(path); }),
      now_(options.Now ? std::move(options.Now) : Clock(&VorleQuib::Now)), rules_(std::move(options.Rules)),
      file_(root_ + "/tray_state.json", QStringLiteral("tray"), {.Indented = true},
            JsonFile::Unreadable::KeptUntilSave, now_),
      reserved_(std::make_shared<Reservations>())
{
    Load();
    // A path on a network or a drive that went away can take seconds to answer: the store is made on the UI
    // thread, so its entries count as there until the pool has looked.
    if (!entries_.empty())
        RefreshAvailabilityInBackground();
}

const TrayEntry* TrayStore::Find(const Guid& id) const
{
    const auto found = std::ranges::find(entries_, id, &TrayEntry::Id);
    return found == entries_.end() ? nullptr : &*found;
}

bool TrayStore::Exists(const QString& path) const
{
    return !path.isEmpty() && exists_(path);
}

QString TrayStore::ExportKey(const QString& path) const
{
    const QString standard = FileNaming::Standardize(path, rules_);
    return rules_.Case() == Qt::CaseInsensitive ? standard.toLower() : standard;
}

namespace {

/// How many files one add holds open until they are copied.
constexpr int MaxHeldOpen = 256;
/// How many are tried however long the opens take: a drop of a few temporary files, which their
/// program may delete as soon as the drop returns, is never left to the clock of a busy machine.
constexpr int AlwaysTried = 16;

} // namespace

struct TrayStore::Reservations {
    std::mutex Lock;
    std::condition_variable TurnChanged;
    /// As NameKey has them.
    std::set<QString> Names;
    /// Adds on the pool name their copies in the order of the calls: the next ticket given, and whose turn.
    std::uint64_t NextTicket = 1;
    std::uint64_t Turn = 1;
};

namespace {

QString NameKey(const QString& path, const PathRules& rules)
{
    const QString standard = FileNaming::Standardize(path, rules);
    return rules.Case() == Qt::CaseInsensitive ? standard.toLower() : standard;
}

/// How long one add may spend opening temporary files on the calling thread.
constexpr auto OpenBudget = 50ms;

} // namespace

QString TrayStore::AddPlan::Reserve(const QString& path)
{
    const QString name = FileNaming::LastSegment(FileNaming::Standardize(path, Rules), Rules);
    const qsizetype dot = name.lastIndexOf('.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    const std::scoped_lock lock(Reserved->Lock);
    const QString target =
        FileNaming::Unique(stem, extension, StoredFiles, 1, [this](const QString& candidate) {
            return QFileInfo::exists(candidate) || Reserved->Names.contains(NameKey(candidate, Rules));
        });
    Reserved->Names.insert(NameKey(target, Rules));
    return target;
}

void TrayStore::AddPlan::Unreserve(const QString& target)
{
    const std::scoped_lock lock(Reserved->Lock);
    Reserved->Names.erase(NameKey(target, Rules));
}

void TrayStore::AddPlan::Carry()
{
    {
        // An add takes its turn to name its copies only once the one before it has, so that the first of two
        // drops of a file keeps the plain name; it always passes the turn on.
        const auto passTurn = qScopeGuard([this] {
            if (!Ticket)
                return;
            {
                const std::scoped_lock lock(Reserved->Lock);
                // One that failed before its turn must not hand an earlier turn back later.
                Reserved->Turn = std::max(Reserved->Turn, Ticket + 1);
            }
            Reserved->TurnChanged.notify_all();
        });
        for (Item& item : Items)
            // Held open, a temporary file is there even when its program has deleted it meanwhile.
            item.Failed = !item.Source && (item.Path.isEmpty() || !Exists(item.Path));
        if (Ticket) {
            std::unique_lock lock(Reserved->Lock);
            Reserved->TurnChanged.wait(lock, [this] { return Reserved->Turn >= Ticket; });
        }
        for (Item& item : Items)
            if (item.Copy && !item.Failed)
                item.Target = Reserve(item.Path);
    }
    std::optional<bool> folder;
    for (Item& item : Items) {
        if (!item.Copy || item.Failed) {
            item.Source.reset();
            continue;
        }
        // Once the copy is there, its name is taken by the file itself.
        const auto release = qScopeGuard([&] { Unreserve(item.Target); });
        try {
            if (!folder)
                folder = QDir().mkpath(StoredFiles);
            if (!*folder)
                Fail(StoredFiles, QStringLiteral("cannot create the folder"));
            if (item.Source)
                HeldFile::Copy(*item.Source, item.Path, item.Target);
            else
                CopyPath(item.Path, item.Target);
            item.Path = item.Target;
        } catch (const std::exception&) {
            // Whatever stops one copy (a full disk, no memory for the buffer) fails that path alone; the copy
            // routines take a half-made copy away again, and the copies already made keep their entries.
            item.Failed = true;
        }
        // Closed on the thread that copied.
        item.Source.reset();
    }
}

TrayStore::AddPlan TrayStore::PlanAdd(const QStringList& paths)
{
    AddPlan plan{.StoredFiles = StoredFilesFolder(), .Rules = rules_, .Reserved = reserved_, .Exists = exists_};
    // A drop of thousands, or from a slow folder, holds the first ones only, the first few whatever the time; a
    // file that is not held is still copied by its name.
    const auto deadline = std::chrono::steady_clock::now() + OpenBudget;
    int opened = 0, tried = 0;
    for (const QString& path : paths) {
        AddPlan::Item item{.Given = path, .Path = path};
        item.Stored = FileNaming::IsInside(path, plan.StoredFiles, rules_);
        item.Copy = !item.Stored && FileNaming::IsInside(path, temporaryRoot_, rules_);
        // Held open, a file's content outlives its deletion until it is copied. A folder does not open.
        if (item.Copy && opened < MaxHeldOpen) {
            const bool inTime = tried < AlwaysTried || std::chrono::steady_clock::now() < deadline;
            ++tried;
            if (inTime) {
                item.Source = openSource_(path);
                opened += item.Source ? 1 : 0;
            }
        }
        plan.Items.push_back(std::move(item));
    }
    return plan;
}

TrayChangeResult TrayStore::Append(const AddPlan& plan)
{
    TrayChangeResult result;
    // Paths as FileNaming::SamePath compares them, so that a drop of thousands costs one look each.
    const auto key = [this](const QString& standard) {
        return rules_.Case() == Qt::CaseInsensitive ? standard.toCaseFolded() : standard;
    };
    std::set<QString> present;
    for (const TrayEntry& entry : entries_)
        present.insert(key(FileNaming::Standardize(entry.Path, rules_)));
    for (const AddPlan::Item& item : plan.Items) {
        if (item.Failed) {
            result.Failures << FileNaming::LastSegment(item.Given, rules_);
            continue;
        }
        const QString path = FileNaming::Standardize(item.Path, rules_);
        if (!present.insert(key(path)).second)
            continue;
        TrayEntry entry;
        entry.AddedAt = now_();
        entry.Path = path;
        entry.Name = FileNaming::LastSegment(path, rules_);
        entry.IsStoredFile = item.Stored || item.Copy;
        result.Changed.push_back(std::move(entry));
    }
    if (!result.Changed.empty()) {
        entries_.insert(entries_.end(), result.Changed.begin(), result.Changed.end());
        Save();
        emit Changed();
    }
    return result;
}

TrayChangeResult TrayStore::Add(const QStringList& paths)
{
    AddPlan plan = PlanAdd(paths);
    plan.Carry();
    return Append(plan);
}

void TrayStore::AddInBackground(const QStringList& paths, std::function<void(const TrayChangeResult&)> done)
{
    auto plan = std::make_shared<AddPlan>(PlanAdd(paths));
    pendingAdds_.push_back({plan, std::move(done)});
    if (plan->Items.empty()) {
        pendingAdds_.back().Ready = true;
        FinishReadyAdds();
        return;
    }
    {
        const std::scoped_lock lock(reserved_->Lock);
        plan->Ticket = reserved_->NextTicket++;
    }
    // Each add copies at once rather than at its turn: a source may be gone by then. A path on a network or a
    // drive that went away can take seconds to answer, so even the user's own files are looked at there.
    const auto ready = [this, plan] {
        const auto found = std::ranges::find(pendingAdds_, plan, &PendingAdd::Plan);
        if (found != pendingAdds_.end())
            found->Ready = true;
        FinishReadyAdds();
    };
    RunInBackground(
        *this,
        [copy = *plan]() mutable {
            copy.Carry();
            // Moved, so that nothing after the copies can fail and leave them without entries.
            return std::move(copy);
        },
        [plan, ready](AddPlan copied) {
            *plan = std::move(copied);
            ready();
        },
        [plan, ready](const std::exception&) {
            // The pool looked at none of the paths (a copy's own failure stays with its item), so none is
            // known to exist and no copy was made.
            for (AddPlan::Item& item : plan->Items) {
                item.Failed = true;
                item.Source.reset();
            }
            ready();
        });
    // The pool holds its own handles now.
    for (AddPlan::Item& item : plan->Items)
        item.Source.reset();
}

void TrayStore::FinishReadyAdds()
{
    // An add asked for from `Done` waits for its turn behind those already queued.
    if (finishing_)
        return;
    finishing_ = true;
    while (!pendingAdds_.empty() && pendingAdds_.front().Ready) {
        PendingAdd add = std::move(pendingAdds_.front());
        pendingAdds_.pop_front();
        const TrayChangeResult result = Append(*add.Plan);
        if (add.Done)
            add.Done(result);
    }
    finishing_ = false;
}

TrayChangeResult TrayStore::Remove(const std::vector<Guid>& ids)
{
    TrayChangeResult result;
    const QString storedFiles = StoredFilesFolder();
    for (const TrayEntry& entry : entries_) {
        if (std::ranges::find(ids, entry.Id) == ids.end())
            continue;
        try {
            if (entry.IsStoredFile && FileNaming::IsInside(entry.Path, storedFiles, rules_) &&
                Exists(entry.Path))
                delete_(entry.Path);
            result.Changed.push_back(entry);
        } catch (const std::exception&) {
            // A failed or cancelled deletion keeps that entry; the others still go.
            result.Failures << entry.Name;
        }
    }
    if (!result.Changed.empty()) {
        std::erase_if(entries_, [&](const TrayEntry& entry) {
            return std::ranges::find(result.Changed, entry.Id, &TrayEntry::Id) != result.Changed.end();
        });
        Save();
        emit Changed();
    }
    return result;
}

bool TrayStore::Rename(const Guid& id, const QString& name)
{
    const auto found = std::ranges::find(entries_, id, &TrayEntry::Id);
    QString label = name.trimmed();
    if (found == entries_.end() || label.isEmpty())
        return false;
    while (label.endsWith('/') || label.endsWith('\\'))
        label.chop(1);
    label = label.mid(std::max(label.lastIndexOf('/'), label.lastIndexOf('\\')) + 1);
    if (label.isEmpty() || label == found->Name)
        return false;
    found->Name = label;
    found->HasCustomName = true;
    Save();
    emit Changed();
    return true;
}

std::vector<TrayEntry> TrayStore::FinishExport(const QStringList& paths, ExportOutcome outcome, bool altHeld,
                                               std::optional<Instant> now)
{
    if (altHeld)
        return {};
    std::set<QString> keys;
    for (const QString& path : paths)
        keys.insert(ExportKey(path));
    std::vector<Guid> leaving;
    if (outcome == ExportOutcome::Nothing) {
        const Instant time = now.value_or(now_());
        for (const QString& key : keys)
            exported_.insert_or_assign(key, time);
    }
    for (const TrayEntry& entry : entries_) {
        if (keys.contains(ExportKey(entry.Path)) && (outcome != ExportOutcome::Nothing || !Exists(entry.Path)))
            leaving.push_back(entry.Id);
    }
    if (leaving.empty())
        return {};
    return Remove(leaving).Changed;
}

namespace {

using Availability = std::vector<std::pair<Guid, bool>>;

/// Whether each entry's path exists; any thread.
Availability CheckAvailability(const std::vector<std::pair<Guid, QString>>& paths,
                               const std::function<bool(const QString& path)>& exists)
{
    Availability seen;
    for (const auto& [id, path] : paths)
        seen.emplace_back(id, !path.isEmpty() && exists(path));
    return seen;
}

} // namespace

std::vector<std::pair<Guid, QString>> TrayStore::EntryPaths() const
{
    std::vector<std::pair<Guid, QString>> paths;
    for (const TrayEntry& entry : entries_)
        paths.emplace_back(entry.Id, entry.Path);
    return paths;
}

bool TrayStore::RefreshAvailability(std::optional<Instant> now)
{
    return ApplyAvailability(CheckAvailability(EntryPaths(), exists_), now.value_or(now_()));
}

void TrayStore::RefreshAvailabilityInBackground()
{
    // A folder on a network or a drive that went away can take seconds to answer.
    RunInBackground(
        *this, [paths = EntryPaths(), exists = exists_] { return CheckAvailability(paths, exists); },
        [this](const Availability& seen) { ApplyAvailability(seen, now_()); });
}

bool TrayStore::ApplyAvailability(const std::vector<std::pair<Guid, bool>>& seen, Instant time)
{
    std::erase_if(exported_, [&](const auto& record) { return time - record.second > ExportWindow; });
    std::vector<Guid> leaving;
    bool changed = false;
    for (const auto& [id, available] : seen) {
        // An entry that left meanwhile is not looked at.
        const auto found = std::ranges::find(entries_, id, &TrayEntry::Id);
        if (found == entries_.end())
            continue;
        TrayEntry& entry = *found;
        if (!available && exported_.contains(ExportKey(entry.Path)))
            leaving.push_back(entry.Id);
        // One that cannot leave after all shows as gone.
        if (available != entry.IsAvailable) {
            entry.IsAvailable = available;
            changed = true;
        }
    }
    // Remove announces only what it took away; the tiles of the others still have to show what changed.
    if ((leaving.empty() || Remove(leaving).Changed.empty()) && changed)
        emit Changed();
    return changed || !leaving.empty();
}

QStringList TrayStore::WatchedFolders() const
{
    QStringList folders;
    for (const TrayEntry& entry : entries_) {
        const qsizetype slash = entry.Path.lastIndexOf('/');
        if (slash < 0)
            continue;
        // The parent of "/x" or "C:/x" is the root with its separator.
        const QString parent = entry.Path.left(slash == 0 || entry.Path[slash - 1] == ':' ? slash + 1 : slash);
        // A root has no parent.
        if (!parent.isEmpty() && parent != entry.Path && !folders.contains(parent, rules_.Case()))
            folders << parent;
    }
    return folders;
}

void TrayStore::Load()
{
    std::vector<TrayEntry> loaded;
    std::optional<QString> failure;
    const bool read = file_.Load([&](const Json& document) {
        if (document.IsNull())
            return;
        if (!document.IsArray())
            throw JsonError("Expected a list of entries.");
        for (const Json& item : document.Items()) {
            // An entry without its path cannot be told from a damaged file.
            if (!item.IsObject() || !item.Find("path"))
                throw JsonError("An entry has no path.");
            TrayEntry entry = FromJson<TrayEntry>(item);
            entry.Path = QDir::fromNativeSeparators(entry.Path);
            if (entry.Path.trimmed().isEmpty())
                continue;
            if (entry.Name.isEmpty())
                entry.Name = FileNaming::LastSegment(entry.Path, rules_);
            loaded.push_back(std::move(entry));
        }
    });
    if (!read && QFileInfo::exists(file_.Path())) {
        persistenceError_ = QStringLiteral("tray_state.json could not be read: ") + file_.LoadError();
        loaded.clear();
    }
    entries_ = std::move(loaded);
}

void TrayStore::Save()
{
    Json::Array items;
    for (TrayEntry entry : entries_) {
        // Stored with the system's own separators, as the other programs on it write paths.
        entry.Path = QDir::toNativeSeparators(entry.Path);
        items.push_back(ToJson(entry));
    }
    try {
        file_.Save(Json(std::move(items)));
        persistenceError_.reset();
    } catch (const FileError& error) {
        persistenceError_ = QString::fromUtf8(error.what());
    }
}

} // namespace VorleQuib
