#pragma once

#include "VorleQuib.App/Features/Pasteboard/ClipboardUI.h"
#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"

#include <stop_token>

namespace VorleQuib {

/// The browsing view of the clipboard history: search, type filters and the capture switch, category chips and
/// a sideways strip of cards. Serves the overlay's clipboard workspace and the shelf through its host record.
/// UI thread only.
class ClipboardPanel : public GridPanel, public IVorleVisibility {
public:
    explicit ClipboardPanel(ClipboardPanelHost host);

    void Rebuild();
    /// Back to all entries, no category, no search, scrolled to the start.
    void Reset();
    void FocusSearch();
    void OnVisibleChanged(bool visible) override;

    TextBox& SearchBox() const { return *search_; }
    StackPanel& Strip() const { return *strip_; }
    const std::vector<ClipboardItemPtr>& Items() const { return items_; }
    /// Whether a search through a large history is still running (the cards then show the previous result).
    bool IsSearching() const { return searching_; }

    static constexpr double CardPitch = 230;

private:
    void RebuildNow();
    void RebuildToolbar(const ClipboardSettings& settings);
    void RebuildFilters();
    void RebuildCategories();
    void RebuildCards();
    void ShowCards(std::vector<ClipboardItemPtr> items, bool searchEmpty);
    void AddCards(int count);
    Element* EmptyState(bool searchEmpty);
    Element* SearchField();
    Element* CategoryChip(const QString& text, char16_t glyph, Brush brush, bool selected,
                          std::function<void()> action);
    Element* ShelfMenu();
    void ShowNewCategory(Element& anchor);
    void CheckFiles();

    ClipboardPanelHost host_;
    ClipboardFilter filter_ = ClipboardFilter::All;
    std::optional<Guid> category_;
    std::vector<ClipboardItemPtr> items_;
    ClipboardSettings settings_;
    bool building_ = false;
    bool again_ = false;
    bool checking_ = false;
    bool searching_ = false;
    std::stop_source searchStop_;

    StackPanel* column_ = nullptr;
    Grid* toolbar_ = nullptr;
    Grid* categoryRow_ = nullptr;
    Grid* cardArea_ = nullptr;
    ScrollViewer* scroller_ = nullptr;
    StackPanel* strip_ = nullptr;
    Pinned<Border> searchField_;
    TextBox* search_ = nullptr;
    Element* clear_ = nullptr;
    Pinned<StackPanel> filters_;
    Pinned<StackPanel> chips_;
};

} // namespace VorleQuib
