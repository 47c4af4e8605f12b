/*
 * Turns clicks, arrow steps and changes of the shelf into a list of selected ids, kept in shelf
 * order. Selected entries are held by id, but the anchor and cursor are positions, so they mean
 * something only against the current entries. Click holds the rules for single entries, and
 * SelectAdjacent goes through it; SetRange rebuilds the list for ranges. Ids of entries that left
 * stay selected until Prune runs.
 */
#include "VorleQuib.Core/Tray/TraySelection.h"

#include <algorithm>

namespace VorleQuib {

int TraySelection::IndexOf(const std::vector<TrayEntry>& entries, const Guid& id)
{
    const auto found = std::ranges::find(entries, id, &TrayEntry::Id);
    return found == entries.end() ? -1 : int(found - entries.begin());
}

// Both ends are included and may come in either order: from 4 to 2 selects 2, 3 and 4. Callers
// must pass positions inside the entries, as nothing is checked here.
void TraySelection::SetRange(const std::vector<TrayEntry>& entries, int from, int to)
{
    selected_.clear();
    for (int index = std::min(from, to); index <= std::max(from, to); ++index)
        selected_.push_back(entries[std::size_t(index)].Id);
}

// An id that is no longer among the entries ranks as -1 and so sorts to the front.
void TraySelection::Sort(const std::vector<TrayEntry>& entries)
{
    std::ranges::stable_sort(selected_, {}, [&](const Guid& id) { return IndexOf(entries, id); });
}

std::vector<TrayEntry> TraySelection::SelectedFiles() const
{
    std::vector<TrayEntry> files;
    for (const TrayEntry& entry : entries_())
        if (IsSelected(entry.Id))
            files.push_back(entry);
    return files;
}

void TraySelection::Click(const Guid& id, bool shift, bool ctrl)
{
    const auto& entries = entries_();
    const int index = IndexOf(entries, id);
    if (index < 0)
        return;
    // In selection mode Shift toggles too; outside it, Ctrl with Shift counts as Shift.
    if (selecting_ || (ctrl && !shift)) {
        if (IsSelected(id)) {
            std::erase(selected_, id);
        } else {
            selected_.push_back(id);
            Sort(entries);
        }
        anchor_ = index;
    } else if (shift && anchor_ && *anchor_ < int(entries.size())) {
        // The anchor stays put, so further Shift clicks pivot on it: with anchor 2, clicks on 5
        // and then 0 select 2 to 5 and then 0 to 2.
        SetRange(entries, *anchor_, index);
    } else {
        // A Shift click without a usable anchor also ends here and sets one.
        selected_ = {id};
        anchor_ = index;
    }
    cursor_ = index;
    emit Changed();
}

void TraySelection::ClickBackground()
{
    if (selecting_ || (selected_.empty() && !anchor_))
        return;
    selected_.clear();
    anchor_.reset();
    cursor_.reset();
    emit Changed();
}

void TraySelection::SelectAll()
{
    const auto& entries = entries_();
    selecting_ = true;
    selected_.clear();
    for (const TrayEntry& entry : entries)
        selected_.push_back(entry.Id);
    if (entries.empty()) {
        anchor_.reset();
        cursor_.reset();
    } else {
        anchor_ = 0;
        cursor_ = int(entries.size()) - 1;
    }
    emit Changed();
}

void TraySelection::ToggleSelectionMode()
{
    if (selecting_)
        EndSelectionMode();
    else
        SelectAll();
}

void TraySelection::EndSelectionMode()
{
    selecting_ = false;
    selected_.clear();
    anchor_.reset();
    cursor_.reset();
    emit Changed();
}

void TraySelection::SelectAdjacent(int step)
{
    const auto& entries = entries_();
    if (entries.empty())
        return;
    const int start = selected_.empty() ? 0 : std::max(0, IndexOf(entries, selected_.back()));
    const int target = std::clamp(start + step, 0, int(entries.size()) - 1);
    // In selection mode this toggles the target instead of selecting it alone.
    Click(entries[std::size_t(target)].Id, false, false);
}

void TraySelection::ExtendWithArrow(int step)
{
    const auto& entries = entries_();
    if (entries.empty())
        return;
    const int last = int(entries.size()) - 1;
    if (selected_.empty()) {
        cursor_ = 0;
        selected_.push_back(entries.front().Id);
    } else if (!cursor_) {
        cursor_ = std::max(0, IndexOf(entries, selected_.back()));
    }
    // The stored positions may lie past the end of a list that has shrunk. With anchor and cursor
    // at 3, a step of -1 selects 2 to 3, and a step of 1 after it shrinks the range back to 3.
    const int from = std::min(*cursor_, last);
    cursor_ = std::clamp(from + step, 0, last);
    if (!anchor_)
        anchor_ = from;
    SetRange(entries, std::min(*anchor_, last), *cursor_);
    emit Changed();
}

void TraySelection::Prune()
{
    const auto& entries = entries_();
    const std::size_t before = selected_.size();
    std::erase_if(selected_, [&](const Guid& id) { return IndexOf(entries, id) < 0; });
    const int count = int(entries.size());
    if (anchor_ && *anchor_ >= count)
        anchor_.reset();
    if (cursor_ && *cursor_ >= count)
        cursor_.reset();
    // Selection mode ends with the last entry, which is announced even if no id was dropped.
    if (selecting_ && entries.empty()) {
        selecting_ = false;
        emit Changed();
    } else if (selected_.size() != before) {
        emit Changed();
    }
}

std::vector<TrayEntry> TraySelection::DragFiles(const Guid& id) const
{
    const bool carriesSelection = IsSelected(id) && (selecting_ || selected_.size() > 1);
    std::vector<TrayEntry> files;
    for (const TrayEntry& entry : entries_())
        if (entry.IsAvailable && (carriesSelection ? IsSelected(entry.Id) : entry.Id == id))
            files.push_back(entry);
    return files;
}

// Unlike DragFiles, this keeps entries that are unavailable.
std::vector<TrayEntry> TraySelection::ContextFiles(const Guid& id) const
{
    if (IsSelected(id))
        return SelectedFiles();
    std::vector<TrayEntry> files;
    for (const TrayEntry& entry : entries_())
        if (entry.Id == id)
            files.push_back(entry);
    return files;
}

} // namespace VorleQuib
