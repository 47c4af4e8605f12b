#pragma once

#include "VorleQuib.Core/Clipboard/ClipboardItem.h"
#include "VorleQuib.Core/Clipboard/ClipboardPayloadStorage.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>

namespace VorleQuib {

/// The history file could not be read, and is still where it was.
class HistoryUnreadable : public FileError {
public:
    using FileError::FileError;
};

/// Where the history is kept.
class IClipboardPersistence {
public:
    virtual ~IClipboardPersistence() = default;
    /// Throws HistoryUnreadable when the stored history exists but cannot be read now.
    virtual ClipboardSnapshot Load() = 0;
    /// Throws FileError, or hands the snapshot to a writer that reports through LastWriteFailed.
    virtual void Save(const ClipboardSnapshot& snapshot) = 0;
    /// Whether the latest write that finished after its Save failed.
    virtual bool LastWriteFailed() const { return false; }
};

/// "history.json": one compact JSON object.
class ClipboardHistoryFile : public IClipboardPersistence {
public:
    explicit ClipboardHistoryFile(QString path) : path_(std::move(path)) {}

    /// A file that does not parse is moved to its name plus ".corrupt" and gives an empty history; one that
    /// cannot be read, or not moved aside, throws HistoryUnreadable and stays as it is.
    ClipboardSnapshot Load() override;
    void Save(const ClipboardSnapshot& snapshot) override;

    static ClipboardSnapshot Parse(const QByteArray& bytes);
    static QByteArray Write(const ClipboardSnapshot& snapshot);

private:
    QString path_;
};

/// The user's clipboard history: its entries and categories, their order, pruning and persistence. Every change
/// saves at once. UI thread only.
class ClipboardHistory : public QObject {
    Q_OBJECT
public:
    struct Sources {
        std::function<ClipboardSettings()> Settings;
        /// The widget's pins.
        std::function<std::vector<Guid>()> PinnedIds = [] { return std::vector<Guid>(); };
        Clock Now = &VorleQuib::Now;
    };

    enum class Loading {
        AtOnce,
        /// Reads the stored history on the thread pool, so that a large one never holds up the UI thread. Until
        /// it arrives the lists hold only what is captured meanwhile and nothing is written; then both are
        /// joined (`Loaded`), pruned and saved. A history that cannot be read is read again, on the pool too,
        /// at the next change.
        InBackground,
    };

    ClipboardHistory(std::unique_ptr<IClipboardPersistence> persistence, ClipboardPayloadStorage storage,
                     Sources sources, Loading loading = Loading::AtOnce);

    /// Newest capture first.
    std::vector<ClipboardItemPtr> Items() const;
    /// By sort order.
    std::vector<ClipboardCategory> Categories() const;
    const ClipboardPayloadStorage& Storage() const { return storage_; }
    bool LastSaveFailed() const { return lastSaveFailed_ || persistence_->LastWriteFailed(); }
    /// Whether the stored history is still being read in the background.
    bool IsLoading() const { return load_ != nullptr; }
    /// For the end of the program: waits until `deadline` at the most for the read in the background (started
    /// again when an earlier one failed and changes wait) and takes it in, so that what was captured meanwhile
    /// is saved. Whether the stored history is read; when it is not, it is left as it is.
    bool FinishLoading(std::chrono::steady_clock::time_point deadline);

    /// Nothing while capture is off.
    /// Stored files made ahead of the capture, off the UI thread, under the entry id `Id`.
    struct PreparedPayload {
        Guid Id;
        ClipboardStoredPayload Payload;
    };
    ClipboardItemPtr Capture(const ClipboardDraft& draft,
                             std::optional<PreparedPayload> prepared = std::nullopt);
    /// The entry id under which capturing the draft would store files: none for text, or when the entry of the
    /// same content has its files.
    std::optional<Guid> PayloadTarget(const ClipboardDraft& draft) const;
    void MarkCopied(ClipboardItem& item);
    void UpdateText(ClipboardItem& item, const QString& title, const QString& text);
    void UpdateColor(ClipboardItem& item, const QString& title, const QString& color);
    void Rename(ClipboardItem& item, const QString& title);
    void ToggleFavorite(ClipboardItem& item);
    void ToggleBlur(ClipboardItem& item);
    std::optional<ClipboardCategory> CreateCategory(const QString& name, const QString& color);
    void DeleteCategory(const Guid& id);
    void SetCategory(ClipboardItem& item, std::optional<Guid> category);
    /// Any entry, favourites included, with its payload. Callers unpin it first.
    void Delete(const ClipboardItem& item);
    /// Checks the payload; a change is stored.
    bool IsAvailable(ClipboardItem& item);
    void SetAvailability(const std::vector<std::pair<ClipboardItemPtr, bool>>& results);
    void ClearHistory(bool ordinaryOnly);
    /// Whether entries were removed by the limit or the retention.
    bool PruneCore();
    static bool IsOrdinary(const ClipboardItem& item, const std::vector<Guid>& pinned);

    std::vector<ClipboardItemPtr> DisplayOrdered(std::vector<ClipboardItemPtr> items) const;
    static int CompareDisplayOrder(const ClipboardItem& a, const ClipboardItem& b);

    /// Writes the history and announces the change, also when writing failed.
    void Save();

signals:
    void Changed();
    /// The stored history read in the background has arrived (or could not be read), after `Changed`.
    void Loaded();

private:
    void RemoveWithPayload(const ClipboardItem& item);
    ClipboardItemPtr SameContent(const ClipboardDraft& draft) const;
    /// The prepared payload when it was made for `id`, else the draft's files stored now under `id`.
    ClipboardStoredPayload TakePayload(const ClipboardDraft& draft, const Guid& id,
                                       std::optional<PreparedPayload>& prepared);
    /// Reads the stored history at once; false when it cannot be read now.
    bool Reload();
    /// Takes a stored snapshot in, with what was captured and cleared while it was not read.
    void Adopt(ClipboardSnapshot snapshot);
    void LoadInBackground();
    struct PendingLoad;
    void TakeLoaded();

    std::shared_ptr<IClipboardPersistence> persistence_;
    ClipboardPayloadStorage storage_;
    /// Payload folders last changed since are this run's own, never strays.
    QDateTime startedAt_ = QDateTime::currentDateTimeUtc();
    Sources sources_;
    std::vector<ClipboardItemPtr> items_;
    std::vector<ClipboardCategory> categories_;
    bool lastSaveFailed_ = false;
    /// The stored history could not be read: it is never overwritten until it is.
    bool unread_ = false;
    /// A clearing while unread: true for ordinary entries only.
    std::optional<bool> clearWhileUnread_;
    /// The read in the background, while it runs: saving waits for it.
    std::shared_ptr<PendingLoad> load_;
    /// Changes wait to be written until the stored history is read.
    bool saveWhenLoaded_ = false;
};

/// Filters, searches and lists over the history.
namespace ClipboardQuery {
bool Includes(ClipboardFilter filter, const ClipboardItem& item);
/// What a search looks through in one entry. The texts are shared with the entry, not copied, so they can be
/// searched on another thread while the entry changes.
struct SearchText {
    QString Title;
    std::optional<QString> TextContent;
    std::optional<QString> SourceApplication;
};
SearchText SearchTextOf(const ClipboardItem& item);
/// In the title, the text or the source application, in any letter case.
bool Matches(const SearchText& text, const QString& query);
bool Matches(const ClipboardItem& item, const QString& query);
/// Whether searching these entries takes long enough to belong off the UI thread (a copied text of many
/// megabytes).
bool IsLargeSearch(const std::vector<ClipboardItemPtr>& items);
/// The positions of the texts that match, in order; gives up, with what it has, once stopped.
std::vector<std::size_t> MatchingPositions(const std::vector<SearchText>& texts, const QString& query,
                                           std::stop_token stop = {});
std::vector<ClipboardItemPtr> PanelItems(const ClipboardHistory& history, ClipboardFilter filter,
                                         std::optional<Guid> category, const QString& query);
/// The pinned entries in pin order, then the rest in display order, cut to the maximum but never below the
/// pinned ones.
std::vector<ClipboardItemPtr> WidgetItems(const ClipboardHistory& history,
                                          const ClipboardWidgetSettings& settings);
} // namespace ClipboardQuery

} // namespace VorleQuib
