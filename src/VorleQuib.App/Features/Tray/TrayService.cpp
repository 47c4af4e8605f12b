/*
 * Ties the tray's store and selection to the file system, the clipboard, outgoing drags and the
 * shell. The functions share the state in Current(), while Store() and Selection() make their
 * objects on first use. A file event goes through QueueRefresh to the store; when the store
 * reports a change, OnStoreChanged brings the watchers and the selection into line and refreshes
 * the layout. Start makes the Owner that posted refreshes and the startup cleanup depend on, and
 * Stop removes it together with the watchers. Pasted images and texts pass through a staging
 * folder, which goes once the store has finished adding them.
 */
#include "VorleQuib.App/Features/Tray/TrayService.h"

#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Tray/StagingFolders.h"
#include "VorleQuib.Platform/DownloadsFolder/DownloadsFolder.h"
#include "VorleQuib.Platform/SharedRead/SharedRead.h"
#include "VorleQuib.Platform/TrayShell/TrayShell.h"
#include "VorleQuib.Ui/Controls/Image.h"

#include <QClipboard>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QScopeGuard>
#include <QUrl>

#include <set>

namespace VorleQuib::TrayService {

namespace {

struct State {
    // Runs in step with WatchedPaths: both lists grow by one for each folder that could be watched
    // and are cleared together.
    std::vector<std::unique_ptr<FolderWatcher>> Watchers;
    QStringList WatchedPaths;
    // The context for posted and background work. It is null before Start and after Stop, so code
    // that dereferences it must run between the two.
    std::unique_ptr<QObject> Owner;
    // True from the posting of a refresh until that refresh begins.
    bool RefreshQueued = false;
    bool DraggingOut = false;
    // Keeps a change of the store from creating watchers before Start or after Stop, since the
    // store can be used without them.
    bool Started = false;
};

State& Current()
{
    static State state;
    return state;
}

void QueueRefresh()
{
    State& state = Current();
    // Without an Owner there is nothing to post to, so the event is dropped.
    if (state.RefreshQueued || !state.Owner)
        return;
    state.RefreshQueued = true;
    // A burst of file events in one turn costs one refresh.
    Post(*state.Owner, [] {
        // Cleared before the refresh begins, so a file event from here on queues another one
        // instead of being swallowed by the flag.
        Current().RefreshQueued = false;
        Store().RefreshAvailabilityInBackground();
    });
}

void StopWatchers()
{
    Current().Watchers.clear();
    Current().WatchedPaths.clear();
}

// Compares the folders the store wants watched with those being watched, and replaces the whole
// set of watchers when they differ.
void RebuildWatchers()
{
    State& state = Current();
    const QStringList folders = Store().WatchedFolders();
    // Only folders that got a watcher are in WatchedPaths. If the store wants three and one is
    // missing from disk, 2 differs from 3, so each later change of the store tries that folder
    // again; with the same three all watched, nothing is rebuilt.
    const bool same = folders.size() == state.WatchedPaths.size() &&
                      std::ranges::all_of(state.WatchedPaths, [&](const QString& path) {
                          // As the store tells folders apart: on Linux "Photos" and "photos" are two.
                          return folders.contains(path, PathRules::ThisSystem().Case());
                      });
    if (same && state.Watchers.size() == std::size_t(folders.size()))
        return;
    StopWatchers();
    for (const QString& folder : folders) {
        // A folder that is gone gets no watcher and is left out of WatchedPaths, which makes the
        // next comparison fail and brings a new attempt.
        if (!QFileInfo(folder).isDir())
            continue;
        // A folder that cannot be watched must not cost the others their watchers, so the failure
        // ends here. The lists are only touched after Create has succeeded, so they stay in step.
        try {
            auto watcher = FolderWatcher::Create(folder);
            // The watcher is also the context of the connection, so the connection ends when
            // StopWatchers destroys it.
            QObject::connect(watcher.get(), &FolderWatcher::Changed, watcher.get(), &QueueRefresh);
            state.Watchers.push_back(std::move(watcher));
            state.WatchedPaths << folder;
        } catch (const std::exception& error) {
            Log::Info("tray: cannot watch {0}: {1}", QDir::toNativeSeparators(folder), error.what());
        }
    }
}

// The selection is pruned before the layout is refreshed, so that the layout does not meet
// selected ids whose entries are gone.
void OnStoreChanged()
{
    if (Current().Started)
        RebuildWatchers();
    Selection().Prune();
    FeatureRegistry::RefreshLayout();
}

// Builds clipboard data that carries the files twice, as a standard URL list and in a form for
// Linux file managers. The caller receives ownership.
QMimeData* FileData(const QStringList& paths)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    QByteArray copied = "copy";
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
        copied += '\n' + urls.back().toEncoded();
    }
    data->setUrls(urls);
    // What file managers on the Linux desktops read to paste files as a copy.
    data->setData(QStringLiteral("x-special/gnome-copied-files"), copied);
    return data;
}

/// What dropped or pasted content an earlier run was still copying when it ended.
void ClearLeftoverStaging()
{
    // The paths are gathered here and captured by value, so the work on the pool never reads the
    // store. They tell the cleanup which paths are still used by entries.
    QStringList keep;
    for (const TrayEntry& entry : Store().Entries())
        keep << entry.Path;
    RunInBackground(
        *Current().Owner, [keep] { return StagingFolders::ClearLeftovers(QDir::tempPath(), keep); },
        [](const QStringList& cleared) {
            if (!cleared.isEmpty())
                Log::Info("tray: cleared {0} staging folder(s) left by an earlier run", cleared.size());
        });
}

} // namespace

QString DataFolder()
{
    return AppPaths::Data();
}

TrayStore& Store()
{
    // Created once and never deleted, so references to the store stay valid until the process
    // ends.
    static TrayStore* store = [] {
        // The files of a drop are read sharing deletion, so the program that dropped them may clear them.
        auto* made =
            new TrayStore(DataFolder(), {.Delete = &TrayService::Recycle, .OpenSource = &SharedRead::Open});
        // Connected before the store is handed to a caller, so this handler is the first on the
        // signal; with direct connections the selection is already pruned when a shelf hears of
        // the change.
        QObject::connect(made, &TrayStore::Changed, made, &OnStoreChanged);
        return made;
    }();
    return *store;
}

TraySelection& Selection()
{
    // The selection reads the entries through this function each time it needs them and so keeps
    // no list that could fall behind the store.
    static auto* selection =
        new TraySelection([]() -> const std::vector<TrayEntry>& { return Store().Entries(); });
    return *selection;
}

bool DraggingOut()
{
    return Current().DraggingOut;
}

void DragOut(QWidget& view, IVorleHost& host, DragOutRequest request)
{
    // A QPointer can only follow a QObject, so the host is cast to one. The pointer becomes null
    // when the window is destroyed, or is null at once if the host is no QObject, and the plain
    // pointer beside it is used only after that check.
    QPointer<QObject> window(dynamic_cast<QObject*>(&host));
    IVorleHost* target = &host;
    Post(view, [&view, window, target, request = std::move(request)] {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& item : request.Items)
            urls << QUrl::fromLocalFile(item);
        data->setUrls(urls);
        QDrag drag(&view);
        drag.setMimeData(data);
        if (!request.Picture.isNull())
            drag.setPixmap(QPixmap::fromImage(request.Picture));
        // Sets or clears both signs of a running drag together. The flag is cleared even if the
        // window was destroyed during the drag; only the call on the window is skipped then.
        const auto hold = [&](bool held) {
            Current().DraggingOut = held;
            if (window)
                target->SetDragInProgress(held);
        };
        Qt::DropAction action = Qt::IgnoreAction;
        {
            hold(true);
            // Also when the drag fails, or the panel would stay held open.
            const auto release = qScopeGuard([&] { hold(false); });
            action = drag.exec(request.Actions, Qt::CopyAction);
        }
        // The guard has already run at the end of the block above, so the callback finds
        // DraggingOut false and the panel released.
        if (request.Finished)
            request.Finished(action);
    });
}

void Start()
{
    State& state = Current();
    // Comes first because ClearLeftoverStaging dereferences the Owner and QueueRefresh drops
    // events without one.
    state.Owner = std::make_unique<QObject>();
    state.Started = true;
    Store();
    // Called directly, as loading the store need not report a change that would build the watchers
    // through OnStoreChanged.
    RebuildWatchers();
    if (const auto& error = Store().PersistenceError())
        Log::Info("tray: {0}; the tray starts empty", *error);
    ClearLeftoverStaging();
}

void Stop()
{
    // Cleared first, so that a change of the store from here on does not build the watchers again.
    Current().Started = false;
    StopWatchers();
    Current().Owner.reset();
}

void Open(const std::vector<TrayEntry>& entries)
{
    for (const TrayEntry& entry : entries) {
        // Caught for each entry, so one that fails to open does not stop those after it.
        try {
            TrayShell::Open(entry.Path);
        } catch (const std::exception& error) {
            Log::Info("tray: cannot open {0}: {1}", entry.Name, error.what());
        }
    }
}

void Reveal(const std::vector<TrayEntry>& entries)
{
    QStringList folders;
    for (const TrayEntry& entry : entries) {
        // Only the first entry met in a folder is revealed: for /a/x, /a/y and /b/z the file
        // manager is asked for x and z.
        const QString folder = QFileInfo(entry.Path).path();
        if (folders.contains(folder, Qt::CaseInsensitive))
            continue;
        folders << folder;
        DownloadsFolder::Reveal(entry.Path, [name = entry.Name](const QString& message) {
            Log::Info("tray: cannot reveal {0}: {1}", name, message);
        });
    }
}

void RemoveSelected(const TrayEntry* entry)
{
    const auto& selected = Selection().SelectedIds();
    std::vector<Guid> ids;
    // With A and B selected, a null entry or A removes both, while C removes only C and leaves the
    // selection alone. The ids are copied because removing entries prunes the selection they come
    // from.
    if (!entry || Selection().IsSelected(entry->Id))
        ids = selected;
    else
        ids = {entry->Id};
    if (!ids.empty())
        Store().Remove(ids);
}

// Given to the store as its delete function in Store(). Shell errors are turned into FileError,
// the type by which the store learns that a file stayed.
void Recycle(const QString& path)
{
    try {
        TrayShell::Recycle(path);
    } catch (const ShellError& error) {
        // The store keeps the entry of a copy that stays.
        throw FileError(QString::fromUtf8(error.what()));
    }
}

QStringList StorageItems(const QStringList& paths)
{
    QStringList items;
    for (const QString& path : paths)
        if (QFileInfo::exists(path))
            items << path;
    return items;
}

void Copy(const std::vector<TrayEntry>& entries)
{
    QStringList paths;
    for (const TrayEntry& entry : entries)
        paths << entry.Path;
    const QStringList items = StorageItems(paths);
    // When none of the files exist, the clipboard keeps what it held.
    if (items.isEmpty())
        return;
    QGuiApplication::clipboard()->setMimeData(FileData(items));
}

namespace {

void RemoveStagingFolder(const QString& folder)
{
    // What is left of a staging folder may stay behind for the system to clear.
    if (QFileInfo::exists(folder))
        QDir(folder).removeRecursively();
}

/// Adds what was pasted; the staging folder goes once the store has its copies.
void AddPasted(const QStringList& paths, const QString& folder)
{
    // The folder is removed in the callback and not after the call, because the store is still
    // copying out of it when AddInBackground returns. Partial failures are logged and the folder
    // goes all the same.
    Store().AddInBackground(paths, [folder](const TrayChangeResult& result) {
        if (result.HasFailures())
            Log::Info("tray: paste: could not add {0}", result.Failures.join(", "));
        RemoveStagingFolder(folder);
    });
}

/// The clipboard's image as the bytes of its first encoded form, or else decoded by the framework where the
/// clipboard holds only a bitmap (which it must decode on this thread).
struct ClipboardImage {
    // Filled when the clipboard offers encoded bytes; otherwise it is empty and Decoded is used.
    QByteArray Encoded;
    QImage Decoded;
};

ClipboardImage ReadClipboardImage(const QMimeData& content)
{
    // The first image format with any bytes wins. Handing over the bytes leaves the slow decoding
    // to WritePastedImage on the pool.
    for (const QString& format : content.formats())
        if (format.startsWith(QLatin1String("image/")))
            if (QByteArray bytes = content.data(format); !bytes.isEmpty())
                return {.Encoded = std::move(bytes)};
    return {.Decoded = qvariant_cast<QImage>(content.imageData())};
}

/// Writes the image as "Pasted Image.png" in the folder; any thread.
QString WritePastedImage(const ClipboardImage& image, const QString& folder)
{
    // Both sources may yield a null image, from damaged bytes or an empty clipboard entry, and the
    // check below turns that into an error StageOnPool logs.
    const QImage decoded = image.Encoded.isEmpty() ? image.Decoded : QImage::fromData(image.Encoded);
    if (decoded.isNull())
        throw FileError(QStringLiteral("the clipboard's image cannot be read"));
    const QString file = folder + "/Pasted Image.png";
    if (!QDir().mkpath(folder) || !decoded.save(file, "PNG"))
        throw FileError(QDir::toNativeSeparators(file) + ": cannot be written");
    return file;
}

/// Writes the text as "Pasted Text.txt" in the folder, as UTF-8; any thread.
QString WritePastedText(const QString& text, const QString& folder)
{
    const QString file = folder + "/Pasted Text.txt";
    if (!QDir().mkpath(folder))
        throw FileError(QDir::toNativeSeparators(folder) + ": cannot be created");
    Files::Replace(file, text.toUtf8());
    return file;
}

/// Writes a pasted file on the pool and adds it once written.
template <class Write>
void StageOnPool(Write write, const QString& folder)
{
    // Either outcome disposes of the folder: AddPasted removes it after a successful write, and
    // the error handler removes whatever a failed write left.
    RunInBackground(
        Store(), std::move(write), [folder](const QString& file) { AddPasted({file}, folder); },
        [folder](const std::exception& error) {
            Log::Info("tray: paste failed: {0}", error.what());
            RemoveStagingFolder(folder);
        });
}

} // namespace

QString NewStagingFolder()
{
    return StagingFolders::New(QDir::tempPath());
}

void Paste()
{
    // Only a name at this point. The writers create the folder, so pasting files that already
    // exist on disk never makes one.
    const QString folder = NewStagingFolder();
    try {
        const QMimeData* content = QGuiApplication::clipboard()->mimeData();
        QStringList paths;
        // URLs that are not local files are skipped. If none remain, the paste goes on to the
        // image and then the text, so a copied web link can still arrive as text.
        if (content && content->hasUrls()) {
            for (const QUrl& url : content->urls())
                if (url.isLocalFile() && !url.toLocalFile().isEmpty())
                    paths << url.toLocalFile();
        }
        if (!paths.isEmpty()) {
            AddPasted(paths, folder);
            return;
        }
        // Decoding and encoding a large picture, or writing a long text, takes long: the pool does it.
        if (content && content->hasImage()) {
            // The capture reads the clipboard here, before the pool starts; the worker gets its
            // own copy of the data and never touches the clipboard.
            StageOnPool(
                [image = ReadClipboardImage(*content), folder] { return WritePastedImage(image, folder); },
                folder);
            return;
        }
        if (content && content->hasText() && !content->text().isEmpty()) {
            StageOnPool([text = content->text(), folder] { return WritePastedText(text, folder); }, folder);
            return;
        }
        Log::Info("tray: paste: the clipboard has nothing usable");
    } catch (const std::exception& error) {
        Log::Info("tray: paste failed: {0}", error.what());
    }
    // Reached only when nothing was handed on or an exception was caught. On the other paths the
    // folder belongs to the callbacks, and removing it here would take files still being copied.
    RemoveStagingFolder(folder);
}

void Share(std::uintptr_t window, const QStringList& paths, const std::optional<QString>& text)
{
    TrayShell::ShareContent content;
    content.Text = text;
    content.NothingText = Strings::Get("TrayShareNothing");
    if (text) {
        content.Title = Strings::Get("TrayShare");
    } else {
        // Files that have vanished are left out. With text given, Paths stays empty and only the
        // text is offered.
        content.Paths = StorageItems(paths);
        content.Title = paths.size() == 1 ? QFileInfo(paths.front()).fileName()
                                          : Strings::Format("TrayShareTitle", paths.size());
    }
    // Serves both ways a share can fail: as the callback for a message from the shell and for an
    // exception thrown by the call itself.
    const auto failed = [](const QString& message) { Log::Info("tray: share failed: {0}", message); };
    try {
        TrayShell::Share(window, content, failed);
    } catch (const std::exception& error) {
        failed(QString::fromUtf8(error.what()));
    }
}

void LoadThumbnail(const QString& path, Image& image, Element& fallback, int pixels, QString area)
{
    // A missing file leaves the fallback glyph showing.
    if (!QFileInfo::exists(path))
        return;
    // Both elements may be destroyed while the thumbnail is being made, so the callback holds them
    // weakly and checks each before use.
    QPointer<Image> target(&image);
    QPointer<Element> glyph(&fallback);
    RunInBackground(
        image, [path, pixels] { return TrayShell::Thumbnail(path, pixels); },
        [target, glyph](std::optional<QImage> thumbnail) {
            // No thumbnail is an ordinary result and is not logged; the glyph stays, as it is
            // hidden only after a picture has been set.
            if (!thumbnail || !target)
                return;
            target->Source(*thumbnail);
            if (glyph)
                glyph->SetCollapsed(true);
        },
        [area, name = QFileInfo(path).fileName()](const std::exception& error) {
            Log::Info("{0}: no thumbnail for {1}: {2}", area, name, error.what());
        });
}

} // namespace VorleQuib::TrayService
