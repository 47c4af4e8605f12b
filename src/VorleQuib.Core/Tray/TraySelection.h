#pragma once

#include "VorleQuib.Core/Tray/TrayEntry.h"

#include <QObject>

#include <functional>
#include <optional>

namespace VorleQuib {

/// The selection of the tray's shelf: ids only, read against the entries that `entries` gives each time; the
/// anchor and cursor of ranges; the selection mode, in which plain clicks toggle; and what a drag or a menu
/// acts on. UI thread.
class TraySelection : public QObject {
    Q_OBJECT
public:
    using EntriesSource = std::function<const std::vector<TrayEntry>&()>;

    explicit TraySelection(EntriesSource entries) : entries_(std::move(entries)) {}

    const std::vector<Guid>& SelectedIds() const { return selected_; }
    bool IsSelected(const Guid& id) const { return std::ranges::find(selected_, id) != selected_.end(); }
    bool IsSelecting() const { return selecting_; }
    std::optional<int> Anchor() const { return anchor_; }
    std::optional<int> Cursor() const { return cursor_; }

    /// The selected entries in shelf order.
    std::vector<TrayEntry> SelectedFiles() const;
    /// Selection mode or Ctrl alone toggles, Shift extends from the anchor, a plain click selects only `id`.
    void Click(const Guid& id, bool shift, bool ctrl);
    void ClickBackground();
    void SelectAll();
    void ToggleSelectionMode();
    void EndSelectionMode();
    /// Clicks the entry `step` places from the last selected one.
    void SelectAdjacent(int step);
    /// Moves the cursor by `step` and selects from the anchor to it.
    void ExtendWithArrow(int step);
    /// Forgets what left the entries.
    void Prune();
    /// The available entries that a drag starting on `id` carries.
    std::vector<TrayEntry> DragFiles(const Guid& id) const;
    /// The entries that a menu opened on `id` acts on.
    std::vector<TrayEntry> ContextFiles(const Guid& id) const;

signals:
    void Changed();

private:
    void SetRange(const std::vector<TrayEntry>& entries, int from, int to);
    void Sort(const std::vector<TrayEntry>& entries);
    static int IndexOf(const std::vector<TrayEntry>& entries, const Guid& id);

    EntriesSource entries_;
    std::vector<Guid> selected_;
    bool selecting_ = false;
    std::optional<int> anchor_;
    std::optional<int> cursor_;
};

} // namespace VorleQuib
