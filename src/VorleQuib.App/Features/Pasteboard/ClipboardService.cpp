/*
 * Connects the system clipboard, the stored history and the settings. A timer drives Poll, which
 * starts a read for a new copy; ReadSequence reads it on the pool, and Apply stores and records
 * the result on the UI thread. reading_, storing_ and readGeneration_ tie these steps together:
 * one copy is handled at a time, and results of an abandoned one are recognised by their old
 * generation. Initialize has to come before the history is first used, then Start, and Shutdown at
 * the end. The other methods serve the cards: copying back, opening, saving, icons and texts.
 */
#include "VorleQuib.App/Features/Pasteboard/ClipboardService.h"

#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Clipboard/QueuedClipboardPersistence.h"
#include "VorleQuib.Core/Diagnostics/WorkAudit.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Platform/DownloadsFolder/DownloadsFolder.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QUrl>

#include <algorithm>

namespace VorleQuib {

namespace {

// The settings handler in Start compares changed keys with these two names to decide whether to
// prune or only to refresh.
const QString SettingsKey = QStringLiteral("clipboardSettings");
const QString WidgetSettingsKey = QStringLiteral("clipboardWidgetSettings");

/// The draft of what was read: files first, then an image where the formats put it before the text, then text.
std::optional<ClipboardDraft> DraftOf(const ClipboardReading& reading, Instant capturedAt)
{
    const ClipboardText::DraftSource source{reading.Source, capturedAt};
    if (!reading.FilePaths.isEmpty()) {
        // SizeOf has to look at the disk for each path, which is one reason why drafts are made on
        // the pool and not in Apply.
        std::int64_t total = 0;
        for (const QString& path : reading.FilePaths)
            total += ClipboardPayloadStorage::SizeOf(path);
        return ClipboardText::MakeFileDraft(
            reading.FilePaths, total, Strings::FormatCount("ClipboardFilesCount", reading.FilePaths.size()),
            source);
    }
    if (reading.Png)
        return ClipboardText::MakeImageDraft(*reading.Png, Strings::Get("ClipboardImage"), source);
    if (reading.Text)
        return ClipboardText::MakeTextDraft(*reading.Text, source);
    // Without a draft Apply records nothing.
    return std::nullopt;
}

/// How the log names an entry: by its kind and id, never by what was copied.
QString LogName(const ClipboardItem& item)
{
    return QStringLiteral("the %1 entry %2").arg(CamelCase(NameOf(item.ContentType)), FormatGuid(item.Id));
}

} // namespace

// The instance is created on first use and never deleted, so it does not depend on the order in
// which other static objects are destroyed. What has to happen at the end is done by Shutdown.
ClipboardService& ClipboardService::Instance()
{
    static ClipboardService* service = new ClipboardService();
    return *service;
}

// Must run before the first call of History(), which takes the folder once and does not look at it
// again. The settings store is only pointed to and has to outlive its use here.
void ClipboardService::Initialize(SettingsStore& settings, QString dataFolder)
{
    settings_ = &settings;
    folder_ = std::move(dataFolder);
}

// Clamped on every read, so callers get values within range whatever the store holds. Before
// Initialize the defaults are returned.
ClipboardSettings ClipboardService::Settings() const
{
    return settings_ ? settings_->Get<ClipboardSettings>(SettingsKey).Clamped() : ClipboardSettings{};
}

ClipboardWidgetSettings ClipboardService::WidgetSettings() const
{
    return settings_ ? settings_->Get<ClipboardWidgetSettings>(WidgetSettingsKey).Clamped()
                     : ClipboardWidgetSettings{};
}

// The change receives clamped settings and its result is clamped again before it is stored.
// Without a settings store the call does nothing.
void ClipboardService::UpdateSettings(const std::function<ClipboardSettings(ClipboardSettings)>& change)
{
    if (settings_)
        settings_->Update<ClipboardSettings>(
            SettingsKey, [&](ClipboardSettings old) { return change(old.Clamped()).Clamped(); });
}

void ClipboardService::UpdateWidgetSettings(
    const std::function<ClipboardWidgetSettings(ClipboardWidgetSettings)>& change)
{
    if (settings_)
        settings_->Update<ClipboardWidgetSettings>(
            WidgetSettingsKey, [&](ClipboardWidgetSettings old) { return change(old.Clamped()).Clamped(); });
}

// Creates the history on first use and starts loading it in the background, so the first caller
// does not wait for the file.
ClipboardHistory& ClipboardService::History()
{
    if (!history_) {
        const QString folder = QDir(folder_).filePath(QStringLiteral("Clipboard"));
        QDir().mkpath(folder);
        auto writer = std::make_unique<QueuedClipboardPersistence>(
            std::make_unique<ClipboardHistoryFile>(QDir(folder).filePath(QStringLiteral("history.json"))));
        // The history owns the writer from the next statement on. This plain pointer is kept so
        // that Shutdown can flush it, and is valid as long as history_ is.
        writer_ = writer.get();
        // Settings, pins and clock are passed as functions, so the history asks for the present
        // values and needs no notice when they change.
        history_ = std::make_unique<ClipboardHistory>(
            std::move(writer), ClipboardPayloadStorage(QDir(folder).filePath(QStringLiteral("Payloads"))),
            ClipboardHistory::Sources{[this] { return Settings(); },
                                      [this] { return WidgetSettings().PinnedItemIDs; }, clock_},
            ClipboardHistory::Loading::InBackground);
        connect(history_.get(), &ClipboardHistory::Changed, this, &ClipboardService::Changed);
    }
    return *history_;
}

// Saves only when pruning reports a change, so the regular calls from Poll do not write the file
// each time.
void ClipboardService::Prune()
{
    if (History().PruneCore())
        History().Save();
}

// Begins watching the clipboard. An existing poll_ marks the service as started, which makes a
// second call harmless; after Shutdown it can be started again.
void ClipboardService::Start()
{
    if (poll_)
        return;
    Prune();
    if (!clipboard_)
        clipboard_ = SystemClipboard::Create();
    // The tracker learns the current number before the first poll, so that later numbers have
    // something to be compared with.
    if (clipboard_)
        tracker_.SetBaseline(clipboard_->SequenceNumber());
    // This connection stays through Shutdown, so a second Start must not make another one, or each
    // change would be handled twice.
    if (settings_ && !settingsConnection_) {
        settingsConnection_ = connect(settings_, &SettingsStore::KeyChanged, this, [this](const QString& key) {
            if (key == SettingsKey) {
                // New capture settings may allow less than is stored, so the history is pruned
                // before the views are told. The widget settings only need the refresh.
                Prune();
                emit Changed();
            } else if (key == WidgetSettingsKey) {
                emit Changed();
            }
        });
    }
    poll_ = new QTimer(this);
    poll_->setInterval(PollInterval);
    connect(poll_, &QTimer::timeout, this, [this] {
        const auto timing = WorkAudit::Time("clipboard poll");
        Poll();
    });
    poll_->start();
}

// Ends polling and brings the history to rest. A history that was never used is not created just
// to be closed.
void ClipboardService::Shutdown()
{
    // The timer goes first, so no further poll begins while the history is being finished.
    delete poll_;
    poll_ = nullptr;
    if (!history_)
        return;
    // A stored history still being read is waited for only so long: past that it is left as it is.
    const auto deadline = std::chrono::steady_clock::now() + QuitPatience;
    // All the waits share one deadline, so together they last about QuitPatience and not a
    // multiple of it.
    history_->FinishLoading(deadline);
    if (Settings().ClearOnQuit) {
        history_->ClearHistory(true);
        history_->FinishLoading(deadline);
    }
    if (!history_->Storage().WaitForRemovals(deadline))
        Log::Info("clipboard: removing stored copies is still under way at the end; what is left stays");
    // The program ends next: what the history still has to write is written now.
    if (writer_)
        writer_->Flush();
}

// One tick of the timer: prunes when due, gives up on a copy that takes too long, and starts a
// read when the tracker asks for it.
void ClipboardService::Poll()
{
    if (!clipboard_)
        return;
    const std::uint32_t sequence = clipboard_->SequenceNumber();
    const auto now = std::chrono::steady_clock::now();
    // Pruning is tied to the timer and not to new copies, so it also happens while nothing is
    // copied.
    if (now - lastPrune_ > PruneInterval) {
        lastPrune_ = now;
        Prune();
    }
    if (reading_ && now - readStarted_ > ReadPatience) {
        // The thread that waits for it is left to end by itself; what it brings back is dropped.
        const auto patience = std::chrono::duration_cast<std::chrono::seconds>(ReadPatience).count();
        if (storing_)
            Log::Info("clipboard: storing the copy took longer than {0} s; that copy is not recorded",
                      patience);
        else
            Log::Info("clipboard: the clipboard's owner did not answer within {0} s; that copy is not recorded",
                      patience);
        // Frees the service for the next copy. The work itself goes on, but the raised generation
        // marks its result as outdated: a read begun in generation 4 finds 5 when it returns and
        // is dropped.
        reading_ = false;
        storing_ = false;
        ++readGeneration_;
    }
    // One copy is handled at a time. While a read is running the tracker is not even asked, so a
    // copy made meanwhile is still new to it at a later tick.
    if (reading_ || !tracker_.ShouldRead(sequence, Settings().ShouldCapture()))
        return;
    // Set before the work starts. Each way out of ReadSequence and Apply has to clear it again,
    // otherwise nothing is read until ReadPatience has passed.
    reading_ = true;
    readStarted_ = std::chrono::steady_clock::now();
    ReadSequence(sequence, 1);
}

// Reads the clipboard on the pool and passes the outcome to Apply on the UI thread. attempt counts
// from 1 and grows with each retry of the same sequence number.
void ClipboardService::ReadSequence(std::uint32_t sequence, int attempt)
{
    // Taken here and copied into the rule, because the rule runs on the pool and must not reach
    // into the settings store from there.
    const ClipboardSettings settings = Settings();
    const bool ignoresExe = SystemClipboard::IgnoresExeSuffix();
    ClipboardReadRules rules;
    rules.Skip = [settings, ignoresExe](const ClipboardReading& reading) {
        return ClipboardPrivacy::ShouldSkip(reading.Formats, reading.HistoryFlag, reading.Source.ExecutablePath,
                                            settings, ignoresExe);
    };
    rules.WantsImage = [](const ClipboardReading& reading, bool textRead) {
        return ClipboardFormatPriority::CapturesImage(reading.RuleNames, ClipboardFormatPriority::ImageFormats,
                                                      textRead);
    };
    // The service is never destroyed and nothing here resets clipboard_, so the work may hold the
    // plain pointer.
    SystemClipboard* clipboard = clipboard_.get();
    const int generation = readGeneration_;
    // The owner of the clipboard may take its time or send a large copy: the overlay does not wait for it.
    RunInBackground(
        *this,
        [clipboard, rules] {
            ClipboardReading reading = clipboard->Read(rules);
            // A skipped reading gets no draft, so content the privacy rules exclude is neither
            // stored nor recorded.
            std::optional<ClipboardDraft> draft;
            if (!reading.Skipped)
                draft = DraftOf(reading, Now());
            return std::pair(std::move(reading), std::move(draft));
        },
        [this, sequence, generation](std::pair<ClipboardReading, std::optional<ClipboardDraft>> result) {
            if (generation == readGeneration_)
                Apply(sequence, result.first, std::move(result.second));
        },
        [this, sequence, attempt, generation](const std::exception& error) {
            // An abandoned read must not touch the flags, which may belong to a newer one by now.
            if (generation != readGeneration_)
                return;
            Log::Info("clipboard: read failed (attempt {0}): {1}", attempt, QString::fromUtf8(error.what()));
            // Another try is pointless after the last attempt or once the clipboard holds
            // something else, which the next poll picks up. During the delay before a retry
            // reading_ stays set, so Poll does not start a second read.
            if (attempt >= MaximumAttempts || !clipboard_ || clipboard_->SequenceNumber() != sequence) {
                reading_ = false;
                return;
            }
            QTimer::singleShot(RetryDelay, this,
                               [this, sequence, attempt] { ReadSequence(sequence, attempt + 1); });
        });
}

// Records what was read, provided the clipboard still holds the same copy. Text goes straight into
// the history; content with files is stored on the pool first.
void ClipboardService::Apply(std::uint32_t sequence, const ClipboardReading&,
                             std::optional<ClipboardDraft> draft)
{
    // A copy made while this one was read may have mixed into it; the next poll reads the new one whole.
    if (!clipboard_ || clipboard_->SequenceNumber() != sequence || !draft) {
        reading_ = false;
        return;
    }
    // An id comes back only when something has to be written to disk, and it names the entry the
    // files belong to.
    const std::optional<Guid> target = History().PayloadTarget(*draft);
    if (!target) {
        reading_ = false;
        History().Capture(*draft);
        return;
    }
    // Images and copied files are written on the pool; the entry is made when they are there.
    readStarted_ = std::chrono::steady_clock::now();
    // Only this copy carries the target's id, for the storage. The draft handed to Capture later
    // keeps its own.
    ClipboardDraft under = *draft;
    under.Id = *target;
    const ClipboardPayloadStorage storage = History().Storage();
    // A target other than the draft's own id is a folder used before. The work deletes it before
    // storing, so old files do not mix with the new ones.
    const bool replaces = *target != draft->Id;
    const int generation = readGeneration_;
    storing_ = true;
    RunInBackground(
        *this,
        [storage, under, replaces, writing = storage.Using(under.Id)] {
            if (replaces)
                ClipboardPayloadStorage::TryDelete(
                    QDir(storage.Root()).filePath(ClipboardPayloadStorage::FolderName(under.Id)));
            return storage.Store(under);
        },
        [this, draft = *draft, target = *target, generation, storage](ClipboardStoredPayload payload) {
            if (generation != readGeneration_) {
                // Given up on: what was stored for a new entry is removed again.
                const std::vector<ClipboardItemPtr> items = History().Items();
                // The files go only when no entry has this id. If the copy was to replace the
                // files of an existing entry, deleting them would leave that entry empty.
                if (std::ranges::none_of(items,
                                         [&](const ClipboardItemPtr& item) { return item->Id == target; }))
                    storage.Delete(target);
                return;
            }
            // Cleared before the capture, so the next copy can be read whatever the capture does.
            reading_ = false;
            storing_ = false;
            History().Capture(draft, ClipboardHistory::PreparedPayload{target, std::move(payload)});
        },
        [this, generation](const std::exception& error) {
            Log::Info("clipboard: the copy could not be stored: {0}", error.what());
            // With another generation the flags already belong to a later copy and are left alone.
            if (generation == readGeneration_) {
                reading_ = false;
                storing_ = false;
            }
        });
}

// Puts an entry back on the clipboard. done receives true only after Put has written it and marked
// the entry as copied; missing files and exceptions give false. For pictures done is called later,
// after this method has returned.
void ClipboardService::Copy(const ClipboardItemPtr& item, std::function<void(bool)> done)
{
    try {
        if (!History().IsAvailable(*item))
            return done(false);
        ClipboardWrite write;
        switch (item->ContentType) {
        case ClipboardContentType::Text:
        // The title stands in when the entry has no text of its own, so something is written in
        // any case.
        case ClipboardContentType::Link: write.Text = item->TextContent.value_or(item->Title); break;
        case ClipboardContentType::Color: write.Text = item->ColorHex.value_or(item->Title); break;
        case ClipboardContentType::Image: {
            const auto file = History().Storage().AssetFile(*item);
            if (!file || !QFileInfo::exists(*file))
                return done(false);
            // A stored picture may be 100 MB: it is read and decoded on the pool.
            RunInBackground(
                *this,
                [file = *file, reading = History().Storage().Using(*item)] {
                    return ClipboardWrite::Picture(file);
                },
                [this, item, done](const ClipboardWrite& picture) { done(Put(*item, picture)); },
                [done](const std::exception& error) {
                    Log::Info("clipboard: copy failed: {0}", QString::fromUtf8(error.what()));
                    done(false);
                });
            // The picture is put on the clipboard by the callback above, so this path must not
            // reach the common Put below with an empty write.
            return;
        }
        case ClipboardContentType::File:
            // Files that no longer exist are left out: of three paths with one missing, two are
            // copied. Only when none is left does the copy fail.
            for (const QString& path : History().Storage().FilePaths(*item)) {
                if (QFileInfo::exists(path))
                    write.Paths.push_back(path);
            }
            if (write.Paths.isEmpty())
                return done(false);
            break;
        }
        done(Put(*item, write));
    } catch (const std::exception& error) {
        Log::Info("clipboard: copy failed: {0}", QString::fromUtf8(error.what()));
        done(false);
    }
}

// Writes to the clipboard on the UI thread and turns every standard exception into a logged false,
// so Copy need not handle failures of its own there.
bool ClipboardService::Put(ClipboardItem& item, const ClipboardWrite& write)
{
    try {
        // Copying also works when Start has not run yet or found no clipboard.
        if (!clipboard_)
            clipboard_ = SystemClipboard::Create();
        if (!clipboard_)
            throw ClipboardReadError(QStringLiteral("there is no clipboard"));
        // The tracker is told the number of this write, so that Poll can tell it from a copy made
        // elsewhere.
        if (const auto sequence = clipboard_->Write(write))
            tracker_.AddOwnWrite(*sequence);
        History().MarkCopied(item);
        return true;
    } catch (const std::exception& error) {
        Log::Info("clipboard: copy failed: {0}", QString::fromUtf8(error.what()));
        return false;
    }
}

// Opens a link, a stored picture or the first file of an entry with the system's default program.
// Text and colour entries leave the target empty, and nothing happens.
void ClipboardService::Open(const ClipboardItem& item)
{
    QString target;
    if (item.ContentType == ClipboardContentType::Link)
        target = item.TextContent.value_or(QString());
    else if (item.ContentType == ClipboardContentType::Image)
        target = History().Storage().AssetFile(item).value_or(QString());
    else if (item.ContentType == ClipboardContentType::File) {
        const QStringList paths = History().Storage().FilePaths(item);
        target = paths.isEmpty() ? QString() : paths.front();
    }
    target = target.trimmed();
    if (target.isEmpty())
        return;
    // Only what the entry names is opened: a link by its address, a stored file by its path.
    const QUrl url = item.ContentType == ClipboardContentType::Link ? QUrl(target, QUrl::StrictMode)
                                                                    : QUrl::fromLocalFile(target);
    // An invalid address is not handed to the desktop at all; both cases end in the same log line,
    // which names the entry by type and id only.
    if (!url.isValid() || !QDesktopServices::openUrl(url))
        Log::Info("clipboard: could not open {0}: the system refused", LogName(item));
}

void ClipboardService::Reveal(const ClipboardItem& item)
{
    if (const auto path = History().Storage().RevealPath(item)) {
        // The name is made now and taken by value, because the message may come when the entry no
        // longer exists.
        DownloadsFolder::Reveal(*path, [name = LogName(item)](const QString& message) {
            Log::Info("clipboard: could not open {0}: {1}", name, message);
        });
    }
}

void ClipboardService::SaveToDownloads(const ClipboardItem& item)
{
    // When the system names no such folder, Downloads in the home folder is used.
    const QString folder = DownloadsFolder::Find().value_or(QDir::home().filePath(QStringLiteral("Downloads")));
    // A file entry may be over 100 MB: the copy is made on the pool, from the entry as it is now, while its
    // stored files stay.
    const ClipboardPayloadStorage storage = History().Storage();
    // The fallback name is looked up before the work starts, and the value from Using is held in
    // the work's captures, so it lasts as long as the copying does.
    RunInBackground(
        *this,
        [storage, entry = item, folder, fallback = Strings::Get("ClipboardItemName"),
         reading = storage.Using(item)] { return storage.SaveTo(entry, folder, fallback); },
        [name = LogName(item)](const QStringList& written) {
            if (written.isEmpty())
                return;
            DownloadsFolder::Reveal(written.front(), [name](const QString& message) {
                Log::Info("clipboard: could not open the saved copy of {0}: {1}", name, message);
            });
        },
        [name = LogName(item)](const std::exception& error) {
            Log::Info("clipboard: save failed for {0}: {1}", name, QString::fromUtf8(error.what()));
        });
}

// Finds the icon for a path and hands it to done, which is never called before this method
// returns, not even for a known icon. An empty image means there is no telling icon, and the
// caller keeps its glyph.
void ClipboardService::IconAsync(QObject& owner, const QString& path, int size,
                                 std::function<void(const QImage&)> done)
{
    if (path.trimmed().isEmpty() || !QFileInfo(path).isAbsolute()) {
        Post(owner, [done = std::move(done)] { done(QImage()); });
        return;
    }
    const QString key = path.toLower();
    if (const auto found = icons_.find(key); found != icons_.end()) {
        const QImage image = found->second;
        Post(owner, [done = std::move(done), image] { done(image); });
        return;
    }
    // Requests for the same path are gathered here. The first one starts the work and the others
    // only join: three cards of one program cause one lookup and three answers.
    auto& waiting = waiting_[key];
    waiting.emplace_back(&owner, std::move(done));
    if (waiting.size() > 1)
        return;
    // A path on a network share or a sleeping disk may take long to answer.
    struct Found {
        // The pool answers only these two questions about the disk. The icon itself is made in the
        // callback, because Qt allows pixmaps only on the GUI thread.
        bool Exists = false;
        bool Folder = false;
    };
    RunInBackground(
        *this,
        [path] {
            return Found{QFileInfo::exists(path), QFileInfo(path).isDir()};
        },
        [this, path, key, size](Found found) {
            QImage image;
            if (found.Exists) {
                // A desktop theme names a program's icon after the program; a generic one says nothing of it,
                // and the type glyph stays.
                const QString program = QFileInfo(path).completeBaseName().toLower();
                QIcon icon;
                if (found.Folder)
                    icon = QFileIconProvider().icon(QFileIconProvider::Folder);
                else if (QIcon::hasThemeIcon(program))
                    icon = QIcon::fromTheme(program);
                else
                    icon = QFileIconProvider().icon(QFileInfo(path));
                static const QStringList generic{"application-x-executable", "application-x-sharedlib",
                                                 "unknown"};
                if (!icon.isNull() && !generic.contains(icon.name()))
                    image = icon.pixmap(size, size).toImage();
            }
            // Empty results are remembered too, so a path without an icon is not looked up again
            // for each card.
            icons_.insert_or_assign(key, image);
            // The list is taken out before the callbacks run, so one that asks for an icon cannot
            // change the list being walked. Owners destroyed in the meantime are skipped.
            for (auto& [owner, done] : std::exchange(waiting_[key], {}))
                if (owner)
                    done(image);
            waiting_.erase(key);
        });
}

// Rounds down to the largest whole unit: 4 seconds count as now, 125 seconds as 2 minutes and
// 90000 seconds as 1 day. A time in the future, as after the clock was set back, counts as now.
QString ClipboardService::RelativeTime(Instant time) const
{
    const auto seconds =
        std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(clock_() - time).count());
    if (seconds < 5)
        return Strings::Get("ClipboardNow");
    if (seconds < 60)
        return Strings::Format("ClipboardSecondsAgo", seconds);
    if (seconds < 3600)
        return Strings::Format("ClipboardMinutesAgo", seconds / 60);
    if (seconds < 86400)
        return Strings::Format("ClipboardHoursAgo", seconds / 3600);
    return Strings::Format("ClipboardDaysAgo", seconds / 86400);
}

// The singular name of a type; text and any value not listed share the default.
QString ClipboardService::TypeTitle(ClipboardContentType type)
{
    switch (type) {
    case ClipboardContentType::Link: return Strings::Get("ClipboardTypeLink");
    case ClipboardContentType::Color: return Strings::Get("ClipboardTypeColor");
    case ClipboardContentType::Image: return Strings::Get("ClipboardImage");
    case ClipboardContentType::File: return Strings::Get("ClipboardTypeFile");
    default: return Strings::Get("ClipboardTypeText");
    }
}

// Used for the filter buttons of the panel as well, so a change here shows there too. Text is
// again the default.
char16_t ClipboardService::TypeGlyph(ClipboardContentType type)
{
    switch (type) {
    case ClipboardContentType::Link: return Glyphs::Link;
    case ClipboardContentType::Color: return Glyphs::Color;
    case ClipboardContentType::Image: return Glyphs::Photo2;
    case ClipboardContentType::File: return Glyphs::Page;
    default: return Glyphs::Font;
    }
}

} // namespace VorleQuib
