#pragma once

#include "VorleQuib.Core/Tray/TraySelection.h"
#include "VorleQuib.Core/Tray/TrayStore.h"

#include <QImage>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace VorleQuib {

class FolderWatcher;
class Image;
class Element;
class IVorleHost;

/// The one tray of the program: its store and selection, the watchers that keep the entries' availability in
/// step with the file system, and what the shell does with entries. UI thread.
namespace TrayService {

/// The user's data folder.
QString DataFolder();
/// Made on first use over the data folder; sends the store's own copies to the recycle bin.
TrayStore& Store();
TraySelection& Selection();

/// A drag of files out of the overlay is under way; the drop area refuses drags while it is set.
bool DraggingOut();

/// Files dragged out of an overlay window to other programs.
struct DragOutRequest {
    /// Paths that exist (StorageItems).
    QStringList Items;
    /// Under the pointer; none for the system's own picture.
    QImage Picture;
    Qt::DropActions Actions = Qt::CopyAction;
    /// What the other program did with the files, once the drag is over.
    std::function<void(Qt::DropAction action)> Finished;
};

/// Drags the files out of `view`, the window's widget, on a later turn. The drag runs in the system's own loop,
/// during which the window may rebuild the element that began it, so the request carries all that it uses.
/// While it runs the window holds its panel open and DraggingOut is set. Nothing happens when the view is gone
/// by then.
void DragOut(QWidget& view, IVorleHost& host, DragOutRequest request);

/// Follows the store, watches the entries' folders and clears the staging folders that an earlier run left.
void Start();
/// Ends the watchers.
void Stop();

/// Opens each entry's path with its program, logging what fails.
void Open(const std::vector<TrayEntry>& entries);
/// Shows the entries in the file manager, one window per folder.
void Reveal(const std::vector<TrayEntry>& entries);
/// Removes that entry, or the selection when there is none or it is part of it.
void RemoveSelected(const TrayEntry* entry);
/// The store's deleter: the recycle bin.
void Recycle(const QString& path);
/// Puts the entries' files on the clipboard.
void Copy(const std::vector<TrayEntry>& entries);
/// Adds what the clipboard holds: files, else an image, else text. The image is written and the copies are
/// made on the pool; the entries follow when they are done.
void Paste();
/// A fresh folder for files made to be added ("VorleQuibTemp" in the temporary folder); not created yet.
QString NewStagingFolder();
/// Offers the files, or the text when there are none, to the system's share sheet of the window.
void Share(std::uintptr_t window, const QStringList& paths, const std::optional<QString>& text);
/// The paths that exist, in order, for drag data and the clipboard.
QStringList StorageItems(const QStringList& paths);
/// Shows the shell's thumbnail of the path in `image` and then hides `fallback`; both may go meanwhile. A
/// failure is logged under `area` ("tray", "converter").
void LoadThumbnail(const QString& path, Image& image, Element& fallback, int pixels, QString area = "tray");

} // namespace TrayService
} // namespace VorleQuib
