#pragma once

#include "VorleQuib.App/Host/ViewContexts.h"
#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Basics/Timer.h"
#include "VorleQuib.Core/Motion/Motion.h"
#include "VorleQuib.Core/Quib/QuibEditing.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"

#include <QPointer>

#include <deque>
#include <functional>
#include <map>
#include <optional>

namespace VorleQuib {

class Border;
class FontIcon;
class IVorleVisibility;
class ScrollViewer;
class TextBlock;
class TextBox;

/// The widget gallery of one overlay window, shown under the overlay while its row is edited: the display
/// darkened, a sheet risen from the bottom with search, category chips, the restore button and a card with a
/// live preview for every registered widget; a card is dragged or clicked into the editor's row. Built ahead
/// of use and reused across sessions while the display keeps its size. UI thread only.
class QuibEditorBackdrop : public Grid {
public:
    QuibEditorBackdrop(IVorleHost& host, SettingsStore& store);
    ~QuibEditorBackdrop() override;

    void Show();
    /// The closing animation, then `done` 200 ms later; at once when already hiding or disposed.
    void Hide(std::function<void()> done);
    void Park();
    void Dispose();
    /// The display still has the size the gallery was built for.
    bool Fits(IVorleHost& host) const;
    /// Above the overlay's content: holds the ghost of a dragged widget.
    Canvas& DragLayer() const { return *dragLayer_; }

    void ShowGhost(QuibWidgetId id);
    void MoveGhost(QPointF point);
    void DimGhost(bool dim);
    void HideGhost();
    /// Ends any press or drag of a card; nothing is added.
    void EndDrag();

    bool IsShown() const { return shown_; }
    bool IsParked() const { return parked_; }
    bool IsDisposed() const { return disposed_; }
    bool IsRestoreArmed() const { return restoreArmed_; }
    bool CardDragging() const { return cardDragging_; }
    /// The cards of the list, in list order, and the widget of each.
    const std::vector<Element*>& Cards() const { return cards_; }
    const std::vector<QuibWidgetId>& CardWidgets() const { return cardWidgets_; }
    int PendingPreviewCount() const { return int(pendingPreviews_.size()); }
    double SheetHeight() const { return sheetHeight_; }
    double ListWidth() const { return listWidth_; }
    double CanvasHeight() const;
    Border& Sheet() const { return *sheet_; }
    TextBox& SearchBox() const { return *searchBox_; }
    void Restore();
    void SelectCategory(std::optional<QuibWidgetCategory> category);
    /// Rebuilds the list on a later turn; several requests give one rebuild.
    void QueueRebuild();
    void OnKeyChanged(const QString& key);

    /// The registered, offered widgets, in enumeration order.
    static QuibRowIds Catalog();
    int StyleCount(QuibWidgetId id) const;
    double SingleWidth(QuibWidgetId id) const;

private:
    struct BuiltPreview {
        Pin View;
        std::optional<std::vector<IVorleVisibility*>> Listeners;
        double Width = 0;
        double Height = 0;
    };
    struct PendingPreview {
        QuibWidgetId Id;
        QPointer<Grid> Host;
        double Width = 0;
        double Height = 0;
        bool TrackVisibility = true;
    };

    void BuildChips();
    Element& Chip(const QString& text, std::optional<QuibWidgetCategory> category);
    void BuildList();
    void AnimateCardsIn();
    void WatchEscape();
    /// What Escape does while the gallery shows: cancels a drag, or ends the session.
    void OnEscape();
    void Disarm();
    Motion Bouncy() const;

    Element& Card(QuibWidgetId id, double cardWidth, double cardHeight, double width, double height, bool inRow,
                  bool fits);
    Element* Tag(bool inRow);
    void Pump();
    void BuildNextPreview();
    void SetPreviewsVisible(bool visible);
    void Draggable(Element& card, QuibWidgetId id);
    /// Adds the widget of a card dropped at `dropIndex` (-1: off the row), or without one, clicked, at the end.
    void AddFromCard(QuibWidgetId id, std::optional<int> dropIndex);

    IVorleHost& host_;
    std::uintptr_t window_ = 0;
    QPointer<SettingsStore> store_;
    double screenWidth_ = 0;
    double screenHeight_ = 0;
    double sheetHeight_ = 0;
    double listWidth_ = 0;
    Border* dimLayer_ = nullptr;
    Border* sheet_ = nullptr;
    StackPanel* chipPanel_ = nullptr;
    TextBox* searchBox_ = nullptr;
    Border* restoreButton_ = nullptr;
    TextBlock* restoreLabel_ = nullptr;
    Border* doneButton_ = nullptr;
    ScrollViewer* listScroller_ = nullptr;
    Canvas* cardCanvas_ = nullptr;
    std::optional<QuibWidgetCategory> selectedCategory_;
    std::vector<Element*> cards_;
    std::vector<QuibWidgetId> cardWidgets_;
    bool shown_ = false;
    bool hiding_ = false;
    bool parked_ = false;
    bool disposed_ = false;
    bool rebuildQueued_ = false;
    bool rebuildPending_ = false;
    bool resetScroll_ = false;
    bool escapeArmed_ = false;
    bool restoreArmed_ = false;
    Timer startTimer_;
    Timer escapeTimer_;
    Timer hideTimer_;
    Timer restoreTimer_;
    QMetaObject::Connection keyChanged_;
    EventConnection escapeKey_;

    std::map<QuibWidgetId, BuiltPreview> previews_;
    std::vector<QPointer<Grid>> previewHosts_;
    std::vector<IVorleVisibility*> previewListeners_;
    std::deque<PendingPreview> pendingPreviews_;
    Timer pumpTimer_;
    Stopwatch buildWatch_;
    int builtThisRun_ = 0;

    Pinned<Canvas> dragLayer_;
    Border* ghost_ = nullptr;
    FontIcon* ghostIcon_ = nullptr;
    TextBlock* ghostLabel_ = nullptr;
    bool cardPressed_ = false;
    std::optional<QuibWidgetId> pressedWidget_;
    QPointF cardPressPoint_;
    bool cardDragging_ = false;
    int cardDropIndex_ = -1;
    QPointer<Element> pressedCard_;
};

} // namespace VorleQuib
