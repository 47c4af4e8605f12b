/*
 * Holds the clipboard entries and categories in memory, changes them, and writes the whole list
 * out after a change. Until the stored history has been read, `unread_` keeps Save from writing:
 * the change waits in memory, and Adopt merges it with the stored entries once a read succeeds. A
 * change that can make an entry ordinary, or adds one, prunes before it saves. Payload files are
 * stored and deleted along with their entries through `storage_`. The queries at the end filter
 * and order the entries for display and change nothing.
 */
#include "VorleQuib.Core/Clipboard/ClipboardHistory.h"

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Files.h"
#include "VorleQuib.Core/Basics/Log.h"

#include <QDir>
#include <QScopeGuard>

#include <condition_variable>
#include <mutex>

namespace VorleQuib {

// A JSON null gives an empty history. Other content that does not fit throws, and Load turns a
// JsonError into a fresh start.
ClipboardSnapshot ClipboardHistoryFile::Parse(const QByteArray& bytes)
{
    const Json json = Json::Parse(ViewOf(bytes));
    if (json.IsNull())
        return {};
    return FromJson<ClipboardSnapshot>(json);
}

QByteArray ClipboardHistoryFile::Write(const ClipboardSnapshot& snapshot)
{
    const std::string text = ToJson(snapshot).Write({.Indented = false, .EscapesAll = false});
    return QByteArray(text.data(), qsizetype(text.size()));
}

// Keeps two failures apart. A file that cannot be read throws, so that nobody takes the history
// for empty and writes over it; a file with broken JSON is moved aside and the history starts
// empty.
ClipboardSnapshot ClipboardHistoryFile::Load()
{
    std::optional<QByteArray> bytes;
    try {
        bytes = Files::Read(path_);
    } catch (const FileError& error) {
        throw HistoryUnreadable(QString::fromUtf8(error.what()));
    }
    if (!bytes)
        return {};
    try {
        return Parse(*bytes);
    } catch (const JsonError& error) {
        Log::Info("clipboard: history.json cannot be read ({0}); it is kept as history.json.corrupt",
                  error.what());
        // Without this copy, the next Save would replace the damaged file. If it cannot be moved,
        // the history counts as unreadable and is not written.
        try {
            Files::SetAside(path_, QStringLiteral(".corrupt"), Files::EarlierAside::Replaced);
        } catch (const FileError&) {
            throw HistoryUnreadable(QStringLiteral("history.json could not be set aside"));
        }
        return {};
    }
}

void ClipboardHistoryFile::Save(const ClipboardSnapshot& snapshot)
{
    Files::Replace(path_, Write(snapshot));
}

ClipboardHistory::ClipboardHistory(std::unique_ptr<IClipboardPersistence> persistence,
                                   ClipboardPayloadStorage storage, Sources sources, Loading loading)
    : persistence_(std::move(persistence)), storage_(std::move(storage)), sources_(std::move(sources))
{
    if (!sources_.PinnedIds)
        sources_.PinnedIds = [] { return std::vector<Guid>(); };
    if (!sources_.Now)
        sources_.Now = &VorleQuib::Now;
    // After a read in the background, TakeLoaded emits Loaded. The direct read reports nothing
    // here; a failure shows only in `unread_`.
    if (loading == Loading::InBackground)
        LoadInBackground();
    else
        Reload();
}

/// What the read in the background hands over; the UI thread may also wait for it at the end.
struct ClipboardHistory::PendingLoad {
    // Guards the fields below. The result and `Finished` are set under one lock, so a waiter that
    // sees `Finished` also sees the result.
    std::mutex Mutex;
    std::condition_variable Done;
    std::optional<ClipboardSnapshot> Snapshot;
    std::optional<QString> Failure;
    bool Finished = false;
};

void ClipboardHistory::LoadInBackground()
{
    // One object for each read, shared with the worker. `load_` is set exactly while a read has
    // not been taken in yet.
    load_ = std::make_shared<PendingLoad>();
    unread_ = true;
    // The work holds its own shares of the persistence and of the result and touches no member of
    // the history, so the UI thread can go on changing entries meanwhile.
    RunInBackground(
        *this,
        [persistence = persistence_, load = load_] {
            // Read into locals, outside the lock. Holding the mutex through a slow read would keep
            // FinishLoading waiting past its deadline.
            std::optional<ClipboardSnapshot> snapshot;
            std::optional<QString> failure;
            try {
                snapshot = persistence->Load();
            } catch (const std::exception& error) {
                failure = QString::fromUtf8(error.what());
            }
            const std::lock_guard lock(load->Mutex);
            load->Snapshot = std::move(snapshot);
            load->Failure = std::move(failure);
            load->Finished = true;
            load->Done.notify_all();
        },
        [this] { TakeLoaded(); });
}

// Waits for the stored history at most until `deadline` and tells whether it has been taken in.
// False means that changes made meanwhile are not stored.
bool ClipboardHistory::FinishLoading(std::chrono::steady_clock::time_point deadline)
{
    // Changes that wait for a history which could not be read get one more try.
    if (!load_ && unread_ && saveWhenLoaded_)
        LoadInBackground();
    if (!load_)
        return !unread_;
    bool finished = false;
    {
        std::unique_lock lock(load_->Mutex);
        // With the condition given, the wait returns at once when the read is already done and is
        // not fooled by a spurious wake-up. The lock is released before TakeLoaded, which does not
        // need it.
        finished = load_->Done.wait_until(lock, deadline, [&] { return load_->Finished; });
    }
    if (!finished) {
        Log::Info("clipboard: the stored history is still being read; it is left as it is, without what was "
                  "copied meanwhile");
        return false;
    }
    TakeLoaded();
    return !unread_;
}

// Both the end of the background work and FinishLoading come here. Whichever is first empties
// `load_`, so one result is not taken in twice.
void ClipboardHistory::TakeLoaded()
{
    if (!load_)
        return;
    // Emptied before anything else, also so that a Save after a failed read can start a new one.
    const std::shared_ptr<PendingLoad> load = std::exchange(load_, nullptr);
    if (load->Snapshot) {
        Adopt(std::move(*load->Snapshot));
        // Comes after Adopt, because it needs the merged list: before that, the stored entries are
        // missing from `items_`.
        storage_.SweepStrays(items_, startedAt_);
        const bool waiting = std::exchange(saveWhenLoaded_, false);
        // PruneCore stands first so that it runs in any case. Save emits Changed itself, which is
        // why only the other branch does so.
        if (PruneCore() || waiting)
            Save();
        else
            emit Changed();
    } else {
        // Nothing is written over a history that could not be read; the next change reads it again.
        Log::Info("clipboard: the history could not be read: {0}", load->Failure.value_or(QString()));
        // `saveWhenLoaded_` stays set, so the waiting changes are still written if a later read
        // succeeds.
        if (saveWhenLoaded_) {
            lastSaveFailed_ = true;
            Log::Info("clipboard: history save failed: the stored history could not be read, so it is left as "
                      "it is");
        }
        emit Changed();
    }
    emit Loaded();
}

// Reads on the calling thread. On failure the entries in memory stay as they are, and `unread_`
// turns later saves into new attempts to read.
bool ClipboardHistory::Reload()
{
    try {
        Adopt(persistence_->Load());
        return true;
    } catch (const FileError& error) {
        Log::Info("clipboard: the history could not be read: {0}", error.what());
        unread_ = true;
        return false;
    }
}

// Merges the stored history with what happened in memory before it was read. The order matters: a
// pending clearing is applied to the stored entries alone, then the captured entries join, then
// their places are set, and only at the end do the merged lists replace the members.
void ClipboardHistory::Adopt(ClipboardSnapshot snapshot)
{
    std::vector<ClipboardItemPtr> items;
    for (ClipboardItem& item : snapshot.Items)
        items.push_back(std::make_shared<ClipboardItem>(std::move(item)));
    // A clearing asked for while the file could not be read applies to what it held.
    if (clearWhileUnread_) {
        const std::vector<Guid> pinned = sources_.PinnedIds();
        // True asks for the ordinary entries only, false for all of them. The payload goes
        // together with its entry.
        std::erase_if(items, [&](const ClipboardItemPtr& item) {
            if (*clearWhileUnread_ && !IsOrdinary(*item, pinned))
                return false;
            storage_.Delete(*item);
            return true;
        });
    }
    // Entries captured while the file could not be read join the stored ones; one whose content the file holds
    // already becomes a copy of that entry. Each comes to the front as its capture would have brought it.
    struct Front {
        // An entry to bring to the front. `Copied` tells that its content was already in the list,
        // so its old capture time would leave it further down.
        ClipboardItemPtr Item;
        bool Copied;
        Instant At;
    };
    std::vector<Front> fronts;
    for (const ClipboardItemPtr& item : items_) {
        // For an entry known under the same Id, the stored version counts.
        if (std::ranges::any_of(items, [&](const ClipboardItemPtr& other) { return other->Id == item->Id; }))
            continue;
        // `items` grows during the loop, so captured entries are also compared with those that
        // joined before them.
        const auto same = std::ranges::find_if(
            items, [&](const ClipboardItemPtr& other) { return other->ContentHash == item->ContentHash; });
        if (same == items.end()) {
            items.push_back(item);
            fronts.push_back({item, false, item->LastCopiedAt});
            continue;
        }
        // The older entry survives and takes over the newer copy's source. Counts add up: 3 stored
        // and 2 captured copies make 5.
        fronts.push_back({*same, true, item->LastCopiedAt});
        (*same)->CopyCount += item->CopyCount;
        (*same)->LastCopiedAt = std::max((*same)->LastCopiedAt, item->LastCopiedAt);
        (*same)->SourceApplication = item->SourceApplication;
        (*same)->SourceBundleIdentifier = item->SourceBundleIdentifier;
        // The stored entry lost its files while the captured one has them, so it takes over the
        // captured copy. Its own remains are deleted before its paths are overwritten. Otherwise
        // the captured copy is the spare one and goes.
        if (!(*same)->IsAvailable && item->IsAvailable && item->AssetPath) {
            storage_.Delete(**same);
            (*same)->AssetPath = item->AssetPath;
            (*same)->StoredFileNames = item->StoredFileNames;
            (*same)->OriginalPaths = item->OriginalPaths;
            (*same)->IsExternalReference = item->IsExternalReference;
            (*same)->IsAvailable = true;
        } else {
            storage_.Delete(*item);
        }
    }
    // Oldest first, since each one is put in front of those before it, and the newest must end up
    // at the very front.
    std::ranges::stable_sort(fronts, {}, &Front::At);
    for (const Front& front : fronts) {
        // Looked up anew each round, because an earlier round may have handed out the first
        // places. Without any, a new entry is in front through its capture time and needs no
        // number.
        const bool ordered = std::ranges::any_of(
            items, [](const ClipboardItemPtr& item) { return item->ManualOrder.has_value(); });
        if (!front.Copied && !ordered)
            continue;
        std::vector<ClipboardItemPtr> others;
        for (const ClipboardItemPtr& item : items) {
            if (item != front.Item)
                others.push_back(item);
        }
        others = DisplayOrdered(std::move(others));
        // The entry gets 0 and the others follow in their present display order as 1, 2, 3 and so
        // on.
        front.Item->ManualOrder = 0;
        for (std::size_t i = 0; i < others.size(); ++i)
            others[i]->ManualOrder = int(i + 1);
    }
    // Categories made before the read are kept; for the same Id, the stored one counts.
    for (const ClipboardCategory& category : categories_) {
        if (std::ranges::none_of(snapshot.Categories,
                                 [&](const ClipboardCategory& other) { return other.Id == category.Id; }))
            snapshot.Categories.push_back(category);
    }
    items_ = std::move(items);
    categories_ = std::move(snapshot.Categories);
    // From here on Save writes again, and the clearing has been carried out and must not be
    // repeated.
    unread_ = false;
    clearWhileUnread_.reset();
}

// Newest capture first, whatever the manual order; PruneCore relies on this for its limit. The
// list is a copy, but its pointers lead to the same entries.
std::vector<ClipboardItemPtr> ClipboardHistory::Items() const
{
    std::vector<ClipboardItemPtr> items = items_;
    std::ranges::stable_sort(items, [](const auto& a, const auto& b) { return a->CapturedAt > b->CapturedAt; });
    return items;
}

std::vector<ClipboardCategory> ClipboardHistory::Categories() const
{
    std::vector<ClipboardCategory> categories = categories_;
    std::ranges::stable_sort(categories, {}, &ClipboardCategory::SortOrder);
    return categories;
}

// Entries with a manual place come before those without, the lowest number first. Equal or missing
// places are settled by the newer capture, and then by the Id, so that the order does not change
// between calls. Places 0 and 2 and none sort in just that order.
int ClipboardHistory::CompareDisplayOrder(const ClipboardItem& a, const ClipboardItem& b)
{
    if (a.ManualOrder && b.ManualOrder && *a.ManualOrder != *b.ManualOrder)
        return *a.ManualOrder < *b.ManualOrder ? -1 : 1;
    if (a.ManualOrder.has_value() != b.ManualOrder.has_value())
        return a.ManualOrder ? -1 : 1;
    if (a.CapturedAt != b.CapturedAt)
        return a.CapturedAt > b.CapturedAt ? -1 : 1;
    return FormatGuid(a.Id).compare(FormatGuid(b.Id));
}

std::vector<ClipboardItemPtr> ClipboardHistory::DisplayOrdered(std::vector<ClipboardItemPtr> items) const
{
    std::ranges::stable_sort(items,
                             [](const auto& a, const auto& b) { return CompareDisplayOrder(*a, *b) < 0; });
    return items;
}

// Editing can give two entries the same hash; the one captured last is then taken. A draft without
// a hash is looked up with an empty one.
ClipboardItemPtr ClipboardHistory::SameContent(const ClipboardDraft& draft) const
{
    const QString hash = draft.ContentHash.value_or(QString());
    ClipboardItemPtr found;
    for (const ClipboardItemPtr& item : items_) {
        if (item->ContentHash == hash && (!found || item->CapturedAt > found->CapturedAt))
            found = item;
    }
    return found;
}

// Tells under which Id a payload may be stored ahead of Capture: the draft's own for new content,
// the existing entry's when its files are gone. Nothing when there is no payload or the entry
// still has one.
std::optional<Guid> ClipboardHistory::PayloadTarget(const ClipboardDraft& draft) const
{
    if (!draft.ImageData && draft.SourcePaths.isEmpty())
        return std::nullopt;
    const ClipboardItemPtr found = SameContent(draft);
    if (!found)
        return draft.Id;
    if (!found->IsAvailable)
        return found->Id;
    return std::nullopt;
}

// Files stored ahead are used only if they lie under the wanted Id, as the list may have changed
// since PayloadTarget was asked. Emptying `prepared` also tells the guard in Capture that the
// files now belong to an entry.
ClipboardStoredPayload ClipboardHistory::TakePayload(const ClipboardDraft& draft, const Guid& id,
                                                     std::optional<PreparedPayload>& prepared)
{
    if (prepared && prepared->Id == id)
        return std::exchange(prepared, std::nullopt)->Payload;
    ClipboardDraft under = draft;
    under.Id = id;
    return storage_.Store(under);
}

// Gives the new entry, or the existing one when the content is already known, or null when the
// settings forbid capturing.
ClipboardItemPtr ClipboardHistory::Capture(const ClipboardDraft& draft, std::optional<PreparedPayload> prepared)
{
    // Stands before the first return, so it also cleans up when capturing is off or an exception
    // leaves the function.
    const auto discardUnused = qScopeGuard([&] {
        // Files stored ahead for a new entry that was not made after all; an existing entry's folder keeps
        // them.
        if (prepared && prepared->Id == draft.Id)
            storage_.Delete(draft.Id);
    });
    if (!sources_.Settings().ShouldCapture())
        return nullptr;
    const QString hash = draft.ContentHash.value_or(QString());
    const ClipboardItemPtr found = SameContent(draft);
    if (found) {
        found->LastCopiedAt = draft.CapturedAt;
        ++found->CopyCount;
        found->SourceApplication = draft.SourceApplication;
        found->SourceBundleIdentifier = draft.SourceBundleIdentifier;
        // The content is at hand again: an entry whose stored copy went missing takes it anew.
        if (!found->IsAvailable && (draft.ImageData || !draft.SourcePaths.isEmpty())) {
            // Stored here and now, so the remains are cleared here and now, before the new copy is written.
            if (!(prepared && prepared->Id == found->Id))
                ClipboardPayloadStorage::TryDelete(
                    QDir(storage_.Root()).filePath(ClipboardPayloadStorage::FolderName(found->Id)));
            const ClipboardStoredPayload payload = TakePayload(draft, found->Id, prepared);
            found->AssetPath = payload.AssetPath;
            found->OriginalPaths = payload.OriginalPaths;
            found->StoredFileNames = payload.StoredFileNames;
            found->IsExternalReference = payload.IsExternalReference;
            found->IsAvailable = payload.IsAvailable;
        }
        std::vector<ClipboardItemPtr> others;
        for (const ClipboardItemPtr& item : items_) {
            if (item != found)
                others.push_back(item);
        }
        // CapturedAt stays as it was, so only a manual place can bring the entry to the front. A
        // sole entry is there already and needs no number.
        if (!others.empty()) {
            others = DisplayOrdered(std::move(others));
            found->ManualOrder = 0;
            for (std::size_t i = 0; i < others.size(); ++i)
                others[i]->ManualOrder = int(i + 1);
        }
        Save();
        return found;
    }

    // Stored before the entry exists, so a failure that throws here leaves no entry without its
    // files in the list.
    const ClipboardStoredPayload payload = TakePayload(draft, draft.Id, prepared);
    auto item = std::make_shared<ClipboardItem>();
    item->Id = draft.Id;
    item->ContentType = draft.ContentType;
    item->Title = draft.Title.value_or(QString());
    item->TextContent = draft.TextContent;
    item->ColorHex = draft.ColorHex;
    item->ContentHash = hash;
    item->SourceApplication = draft.SourceApplication;
    item->SourceBundleIdentifier = draft.SourceBundleIdentifier;
    item->ByteCount = draft.ByteCount;
    item->AssetPath = payload.AssetPath;
    item->OriginalPaths = payload.OriginalPaths;
    item->StoredFileNames = payload.StoredFileNames;
    item->IsExternalReference = payload.IsExternalReference;
    item->IsAvailable = payload.IsAvailable;
    item->CapturedAt = item->LastCopiedAt = draft.CapturedAt;
    item->CopyCount = 1;
    // Once any entry has a manual place, one without would sort behind it. So all are numbered
    // from 1 in their present order, and the new one takes 0.
    if (std::ranges::any_of(items_, [](const auto& existing) { return existing->ManualOrder.has_value(); })) {
        const std::vector<ClipboardItemPtr> ordered = DisplayOrdered(items_);
        for (std::size_t i = 0; i < ordered.size(); ++i)
            ordered[i]->ManualOrder = int(i + 1);
        item->ManualOrder = 0;
    }
    items_.push_back(item);
    // Runs with the new entry in the list, so the limit counts it as well. The returned pointer
    // stays valid even if the entry itself was pruned.
    PruneCore();
    Save();
    return item;
}

// Refreshes the time that the age limit goes by; the entry keeps its place in the list.
void ClipboardHistory::MarkCopied(ClipboardItem& item)
{
    item.LastCopiedAt = sources_.Now();
    ++item.CopyCount;
    Save();
}

void ClipboardHistory::UpdateText(ClipboardItem& item, const QString& title, const QString& text)
{
    // A blank title falls back to the whole text.
    item.Title = title.trimmed().isEmpty() ? text : title;
    item.TextContent = text;
    // The hash must follow the content: copying the new text later then finds this entry, and the
    // old text no longer does.
    item.ContentHash = ClipboardText::TextHash(item.ContentType, text);
    Save();
}

void ClipboardHistory::UpdateColor(ClipboardItem& item, const QString& title, const QString& color)
{
    // An unreadable colour is replaced by a fixed one, so the entry always holds the normal form
    // that its hash needs.
    const QString hex = ClipboardText::ParseHex(color).value_or(QStringLiteral("#FF5A6A"));
    item.Title = title.trimmed().isEmpty() ? hex : title;
    item.ColorHex = item.TextContent = hex;
    item.ContentHash = ClipboardText::ColorHash(hex);
    Save();
}

void ClipboardHistory::Rename(ClipboardItem& item, const QString& title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return;
    item.Title = trimmed;
    Save();
}

void ClipboardHistory::ToggleFavorite(ClipboardItem& item)
{
    item.IsFavorite = !item.IsFavorite;
    // An entry that is no longer a favourite may be over the limits at once and be removed here,
    // so `item` is not used after this line.
    PruneCore();
    Save();
}

void ClipboardHistory::ToggleBlur(ClipboardItem& item)
{
    item.IsBlurred = !item.IsBlurred;
    Save();
}

std::optional<ClipboardCategory> ClipboardHistory::CreateCategory(const QString& name, const QString& color)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    ClipboardCategory category;
    category.Name = trimmed;
    category.ColorHex = ClipboardText::ParseHex(color).value_or(QStringLiteral("#FF5A6A"));
    category.CreatedAt = sources_.Now();
    // One above the highest in use, so the new category sorts last: with 0 and 3 present it gets
    // 4.
    for (const ClipboardCategory& existing : categories_)
        category.SortOrder = std::max(category.SortOrder, existing.SortOrder + 1);
    categories_.push_back(category);
    Save();
    return category;
}

void ClipboardHistory::DeleteCategory(const Guid& id)
{
    // The entries stay but lose their protection, so this must come before PruneCore, which may
    // then remove some of them.
    for (const ClipboardItemPtr& item : items_) {
        if (item->CategoryID == id)
            item->CategoryID.reset();
    }
    std::erase_if(categories_, [&](const ClipboardCategory& category) { return category.Id == id; });
    PruneCore();
    Save();
}

void ClipboardHistory::SetCategory(ClipboardItem& item, std::optional<Guid> category)
{
    item.CategoryID = category;
    // Taking an entry out of its category can make it ordinary, and then the limits apply to it.
    PruneCore();
    Save();
}

void ClipboardHistory::Delete(const ClipboardItem& item)
{
    std::erase_if(items_, [&](const ClipboardItemPtr& entry) { return entry.get() == &item; });
    storage_.Delete(item);
    Save();
}

// Asks the storage anew, and saves only when the answer differs from the recorded one.
bool ClipboardHistory::IsAvailable(ClipboardItem& item)
{
    const bool available = storage_.CheckAvailable(item);
    if (available != item.IsAvailable) {
        item.IsAvailable = available;
        Save();
    }
    return available;
}

void ClipboardHistory::SetAvailability(const std::vector<std::pair<ClipboardItemPtr, bool>>& results)
{
    bool changed = false;
    for (const auto& [item, available] : results) {
        // The results may be older than the list: an entry removed since then is passed over.
        // However many entries change, there is one save.
        if (item->IsAvailable != available && std::ranges::find(items_, item) != items_.end()) {
            item->IsAvailable = available;
            changed = true;
        }
    }
    if (changed)
        Save();
}

// Ordinary entries are the only ones that pruning may remove; a favourite, a category or a pin
// each protects an entry.
bool ClipboardHistory::IsOrdinary(const ClipboardItem& item, const std::vector<Guid>& pinned)
{
    return !item.IsFavorite && !item.CategoryID && std::ranges::find(pinned, item.Id) == pinned.end();
}

void ClipboardHistory::RemoveWithPayload(const ClipboardItem& item)
{
    // The payload goes first, because erasing the entry may destroy what `item` refers to.
    storage_.Delete(item);
    std::erase_if(items_, [&](const ClipboardItemPtr& entry) { return entry.get() == &item; });
}

void ClipboardHistory::ClearHistory(bool ordinaryOnly)
{
    // Remembered for Adopt, since the stored entries are not here yet. The wider request wins:
    // ordinary only and then everything gives true && false, so false, and a later request for
    // ordinary entries leaves it at false.
    if (unread_)
        clearWhileUnread_ = clearWhileUnread_.value_or(true) && ordinaryOnly;
    const std::vector<Guid> pinned = sources_.PinnedIds();
    // Walks over a copy, because RemoveWithPayload erases from `items_`; the copy also keeps each
    // entry alive during its removal.
    for (const ClipboardItemPtr& item : std::vector(items_)) {
        if (!ordinaryOnly || IsOrdinary(*item, pinned))
            RemoveWithPayload(*item);
    }
    Save();
}

// Applies the age and number limits to the ordinary entries and tells whether any was removed. It
// does not save; the caller does.
bool ClipboardHistory::PruneCore()
{
    const ClipboardHistoryPolicy policy = sources_.Settings().HistoryPolicy();
    const std::vector<Guid> pinned = sources_.PinnedIds();
    const std::size_t before = items_.size();
    std::vector<ClipboardItemPtr> candidates;
    for (const ClipboardItemPtr& item : Items()) {
        if (IsOrdinary(*item, pinned))
            candidates.push_back(item);
    }
    // Age goes first, so that expired entries do not use up places under the limit. It counts from
    // the last copy, so an old entry that is still in use stays.
    if (policy.MaxAge) {
        const Instant cutoff = sources_.Now() - *policy.MaxAge;
        std::erase_if(candidates, [&](const ClipboardItemPtr& item) {
            if (item->LastCopiedAt >= cutoff)
                return false;
            RemoveWithPayload(*item);
            return true;
        });
    }
    // The candidates are sorted newest capture first, so the oldest go. With a limit of 3 and five
    // ordinary entries, positions 3 and 4 are removed; protected entries do not count.
    if (policy.Limit && candidates.size() > std::size_t(*policy.Limit)) {
        for (std::size_t i = std::size_t(*policy.Limit); i < candidates.size(); ++i)
            RemoveWithPayload(*candidates[i]);
    }
    return items_.size() != before;
}

void ClipboardHistory::Save()
{
    // The stored history is not yet read, or could not be: it is read (again) on the pool, and written once it
    // is taken in, never over it before.
    if (unread_) {
        // TakeLoaded sees this mark after a successful read and saves then. If a read is already
        // under way, no second one is started.
        saveWhenLoaded_ = true;
        if (!load_)
            LoadInBackground();
        emit Changed();
        return;
    }
    try {
        ClipboardSnapshot snapshot;
        for (const ClipboardItemPtr& item : items_)
            snapshot.Items.push_back(*item);
        snapshot.Categories = categories_;
        persistence_->Save(snapshot);
        lastSaveFailed_ = false;
    } catch (const FileError& error) {
        // The change stays in memory, and since each save writes the complete list, the next one
        // that succeeds makes up for this one.
        lastSaveFailed_ = true;
        Log::Info("clipboard: history save failed: {0}", error.what());
    }
    emit Changed();
}

namespace ClipboardQuery {

bool Includes(ClipboardFilter filter, const ClipboardItem& item)
{
    switch (filter) {
    case ClipboardFilter::All: return true;
    case ClipboardFilter::Favorites: return item.IsFavorite;
    case ClipboardFilter::Text: return item.ContentType == ClipboardContentType::Text;
    case ClipboardFilter::Link: return item.ContentType == ClipboardContentType::Link;
    case ClipboardFilter::Color: return item.ContentType == ClipboardContentType::Color;
    case ClipboardFilter::Image: return item.ContentType == ClipboardContentType::Image;
    case ClipboardFilter::File: return item.ContentType == ClipboardContentType::File;
    }
    // Reached only with a value that no case names.
    return false;
}

SearchText SearchTextOf(const ClipboardItem& item)
{
    return {item.Title, item.TextContent, item.SourceApplication};
}

// An empty query matches everything. A field that is absent does not match, and letter case is
// ignored.
bool Matches(const SearchText& text, const QString& query)
{
    if (query.isEmpty())
        return true;
    const auto has = [&](const std::optional<QString>& field) {
        return field && field->contains(query, Qt::CaseInsensitive);
    };
    return text.Title.contains(query, Qt::CaseInsensitive) || has(text.TextContent) ||
           has(text.SourceApplication);
}

bool Matches(const ClipboardItem& item, const QString& query)
{
    return Matches(SearchTextOf(item), query);
}

bool IsLargeSearch(const std::vector<ClipboardItemPtr>& items)
{
    // About a millisecond of searching.
    constexpr qsizetype Large = 1 << 20;
    // Counts the UTF-16 units of titles and texts and stops as soon as the bound is passed, so the
    // check stays cheap for a long history. Exactly 1,048,576 units are not yet large.
    qsizetype total = 0;
    for (const ClipboardItemPtr& item : items) {
        total += item->Title.size() + (item->TextContent ? item->TextContent->size() : 0);
        if (total > Large)
            return true;
    }
    return false;
}

// Gives positions in rising order, so the caller can map them back to its entries. The stop is
// looked at between two texts; after one, the result covers only the texts before it and is
// incomplete.
std::vector<std::size_t> MatchingPositions(const std::vector<SearchText>& texts, const QString& query,
                                           std::stop_token stop)
{
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < texts.size() && !stop.stop_requested(); ++i) {
        if (Matches(texts[i], query))
            positions.push_back(i);
    }
    return positions;
}

// An entry must pass the filter, the category and the query; without a category, all of them
// count.
std::vector<ClipboardItemPtr> PanelItems(const ClipboardHistory& history, ClipboardFilter filter,
                                         std::optional<Guid> category, const QString& query)
{
    std::vector<ClipboardItemPtr> items;
    for (const ClipboardItemPtr& item : history.Items()) {
        if (Includes(filter, *item) && (!category || item->CategoryID == category) && Matches(*item, query))
            items.push_back(item);
    }
    return history.DisplayOrdered(std::move(items));
}

std::vector<ClipboardItemPtr> WidgetItems(const ClipboardHistory& history,
                                          const ClipboardWidgetSettings& settings)
{
    const std::vector<ClipboardItemPtr> all = history.Items();
    std::vector<ClipboardItemPtr> result;
    // Pinned entries come first, in the order of the settings rather than of the history. A pin
    // whose entry is gone is passed over.
    for (const Guid& id : settings.PinnedItemIDs) {
        const auto found = std::ranges::find_if(all, [&](const auto& item) { return item->Id == id; });
        if (found != all.end())
            result.push_back(*found);
    }
    const std::size_t pinned = result.size();
    std::vector<ClipboardItemPtr> rest;
    for (const ClipboardItemPtr& item : all) {
        if (!settings.IsPinned(item->Id))
            rest.push_back(item);
    }
    for (const ClipboardItemPtr& item : history.DisplayOrdered(std::move(rest)))
        result.push_back(item);
    // The maximum cuts only the entries that are not pinned: with a maximum of 3, five pinned
    // entries all stay, while one pinned entry leaves room for two others. A negative maximum
    // counts as 0.
    result.resize(std::min(result.size(), std::max(std::size_t(std::max(settings.MaximumItems, 0)), pinned)));
    return result;
}

} // namespace ClipboardQuery
} // namespace VorleQuib
