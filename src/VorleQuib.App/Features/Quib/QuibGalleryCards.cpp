// The gallery's cards, their live previews and dragging a card into the editor's row.

#include "VorleQuib.App/Features/Quib/QuibEditSession.h"
#include "VorleQuib.App/Features/Quib/QuibEditorBackdrop.h"
#include "VorleQuib.App/Features/Quib/QuibEditorView.h"
#include "VorleQuib.App/Features/Quib/QuibRow.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.App/Overlay/Workspaces/IVorleVisibility.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Quib/QuibWidgetInfo.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Ui/Animation/Animator.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <cmath>

namespace VorleQuib {

namespace {

// A widget of 200 by 100 gets a frame of 120 by 60.
constexpr double PreviewScale = 0.6;
// One preview is built per tick, about one frame at 60 Hz, so that input and drawing get their
// turn between builds.
constexpr auto PumpInterval = Seconds(0.016);
constexpr double DragThreshold = 5;

// Cuts off the fraction: 16.9 ms gives 16.
int WholeMilliseconds(const Stopwatch& watch)
{
    return int(watch.Elapsed().count() * 1000);
}

} // namespace

// Makes the label for a card that cannot be added. The result has no parent yet; Card inserts it.
Element* QuibEditorBackdrop::Tag(bool inRow)
{
    auto* tag = new Border;
    tag->Padding({6, 1, 7, 2})
        .CornerRadius(9)
        .Background(QColor(0, 0, 0, 0x99))
        .Outline(Visuals::White(0.14), {0.5, 0.5, 0.5, 0.5})
        .HitTestVisible(false);
    auto& row = tag->Set<StackPanel>(Orientation::Horizontal).Spacing(5);
    row.Add<FontIcon>(inRow ? Glyphs::CheckMark : Glyphs::Switch, 10)
        .Foreground(inRow ? QColor(0x30, 0xD1, 0x58) : QColor(0xFF, 0x9F, 0x0A))
        .VAlign(VerticalAlignment::Center);
    row.Insert(*QuibEditorView::Label(Strings::Get(inRow ? "EditorInUse" : "EditorNoRoom"), 10.5, 0.9,
                                      QFont::DemiBold))
        .SetVerticalAlignment(VerticalAlignment::Center);
    return tag;
}

// Builds one card: title, size in cells, preview frame and, at the bottom, a style switcher or a
// short text. The card sizes are final, while width and height are the widget's unscaled size. A
// preview that is not cached is queued, so the frame can stay empty until Pump's timer gets to it.
Element& QuibEditorBackdrop::Card(QuibWidgetId id, double cardWidth, double cardHeight, double width,
                                  double height, bool inRow, bool fits)
{
    // Decides the name, role, hover, brightness and drag of the card. A widget that is in the row
    // counts as in use even if it would also fit.
    const bool addable = !inRow && fits;
    const QString name = QuibWidgetInfo::Name(id);
    // Named for what a click does, or for why it does nothing, and so told apart from the widget's cell in the
    // row.
    const QString cardName = addable ? Strings::Format("QuibAddName", name)
                             : inRow ? Strings::Format("EditorCardInUse", name)
                                     : Strings::Format("EditorCardNoRoom", name);
    auto& card = cardCanvas_->Add<Grid>()
                     .Size(cardWidth, cardHeight)
                     .CornerRadius(14)
                     .Background(Visuals::White(0.05))
                     .AccessibleName(cardName)
                     .Role(addable ? AccessibleRole::Button : AccessibleRole::Group);
    auto& frameBorder = card.Add<Border>().Outline(Visuals::White(0.07), {1, 1, 1, 1}).CornerRadius(14);
    frameBorder.SetHitTestVisible(false);
    if (addable) {
        Grid* self = &card;
        card.OnPointerEntered([self](PointerArgs&) { self->SetBackground(Visuals::White(0.09)); });
        card.OnPointerExited([self](PointerArgs&) { self->SetBackground(Visuals::White(0.05)); });
    }
    auto& canvas = card.Add<Canvas>().Size(cardWidth, cardHeight);

    auto& titleLine = canvas.Add<Grid>().Size(cardWidth - 20, 18).At(10, 10);
    auto& titleRow =
        titleLine.Add<StackPanel>(Orientation::Horizontal).Spacing(6).HAlign(HorizontalAlignment::Left);
    titleRow.Add<FontIcon>(QuibWidgetInfo::GlyphCode(id), 12)
        .Foreground(Visuals::White(addable ? 0.85 : 0.45))
        .VAlign(VerticalAlignment::Center);
    TextBlock* title = QuibEditorView::Label(name, 12, addable ? 0.95 : 0.5, QFont::DemiBold);
    // The 38 are the two margins of 10, the icon of 12 and the spacing of 6, so a long name is
    // trimmed inside the card.
    title->MaxWidth(cardWidth - 38).VAlign(VerticalAlignment::Center);
    titleRow.Insert(*title);

    auto& meta = canvas.Add<Grid>().Size(cardWidth - 20, 18).At(10, 32).Columns({Star, Auto});
    const int cells = QuibWidgetInfo::Cells(width);
    const QString longText = Strings::Format("EditorCells", cells);
    // On a card narrower than 200 the tag for missing room needs the space, so the count stands
    // alone there; the tooltip keeps the full text.
    const QString text = (!inRow && !fits && cardWidth < 200) ? QString::number(cells) : longText;
    auto& pill = meta.Add<StackPanel>(Orientation::Horizontal)
                     .Spacing(4)
                     .VAlign(VerticalAlignment::Center)
                     .Background(Visuals::Clear)
                     .ToolTip(longText);
    pill.HAlign(HorizontalAlignment::Left);
    pill.Add<FontIcon>(Glyphs::TiltDown, 10).Foreground(Visuals::White(0.5)).VAlign(VerticalAlignment::Center);
    pill.Insert(*QuibEditorView::Label(text, 10.5, 0.6)).SetVerticalAlignment(VerticalAlignment::Center);
    if (inRow || !fits) {
        Element* tag = Tag(inRow);
        tag->SetGridCell(0, 1);
        tag->SetHorizontalAlignment(HorizontalAlignment::Right);
        tag->SetVerticalAlignment(VerticalAlignment::Center);
        tag->SetMargin({6, 0, 0, 0});
        meta.Insert(*tag);
        if (!inRow)
            card.SetToolTip(Strings::Get("QuibNoRoom"));
    }

    // Centred in the card: with a card width of 240 and a widget width of 300 the frame is 180
    // wide and starts at 30.
    auto& frame = canvas.Add<Grid>()
                      .Size(width * PreviewScale, height * PreviewScale)
                      .CornerRadius(12)
                      .Background(QColor(0, 0, 0))
                      .HitTestVisible(false)
                      .Opacity(addable ? 1 : 0.45)
                      .At((cardWidth - width * PreviewScale) / 2, 58);
    frame.SetClip(Clip::Continuous(12));
    previewHosts_.emplace_back(&frame);
    const auto cached = previews_.find(id);
    // A built view is reused if it still exists and was made for exactly this size. Otherwise the
    // entry is dropped and a new preview is queued.
    if (cached != previews_.end() && cached->second.Width == width && cached->second.Height == height &&
        cached->second.View) {
        frame.Insert(*cached->second.View.Get());
        if (cached->second.Listeners) {
            for (IVorleVisibility* listener : *cached->second.Listeners) {
                previewListeners_.push_back(listener);
                // A card made while the gallery is open comes too late for the SetPreviewsVisible
                // call that opened it, so its listeners are started here.
                if (shown_)
                    Guarded("quib editor: preview of " + NameOf(id) + " failed to start: ",
                            [listener] { listener->OnVisibleChanged(true); });
            }
        }
    } else {
        if (cached != previews_.end())
            previews_.erase(cached);
        // The last value says whether visibility is tracked. For Mirror it is false: no listeners
        // are collected, and SetPreviewsVisible does not reach its preview.
        pendingPreviews_.push_back({id, &frame, width, height, id != QuibWidgetId::Mirror});
    }

    const WidgetDefinition* definition = QuibRow::Definition(id);
    // A choice needs at least two styles; with fewer the card shows the descriptive text instead.
    if (definition && definition->Styles.size() >= 2) {
        auto& switcher = canvas.Add<Border>()
                             .Size(cardWidth - 20, 24)
                             .CornerRadius(7)
                             .Background(Visuals::White(0.07))
                             .Padding({2, 2, 2, 2})
                             .At(10, cardHeight - 34);
        auto& segments = switcher.Set<Grid>();
        std::vector<GridLength> columns(definition->Styles.size(), Star);
        segments.Columns(columns);
        for (std::size_t i = 0; i < definition->Styles.size(); ++i) {
            const WidgetStyle& style = definition->Styles[i];
            bool selected = false;
            // A style check that throws leaves its segment unselected, and the rest of the card is
            // still built.
            try {
                selected = style.IsCurrent && style.IsCurrent(*store_);
            } catch (const std::exception& error) {
                Log::Info("quib editor: style of {0} failed: {1}", NameOf(id), QString::fromUtf8(error.what()));
            }
            const QString styleTitle = Strings::Get(style.TitleKey);
            auto& segment = segments.Add<Border>()
                                .CornerRadius(5)
                                .Background(selected ? Visuals::White(0.17) : Brush::Transparent())
                                .Column(int(i))
                                .AccessibleName(Strings::Format("EditorStyleName", name, styleTitle))
                                .Role(AccessibleRole::Button);
            TextBlock* label = QuibEditorView::Label(styleTitle, 10.5, selected ? 1.0 : 0.55, QFont::DemiBold);
            label->Centered();
            segment.SetChild(label);
            // Keeps the press from the card, which would otherwise take it as the start of a drag.
            segment.OnPointerPressed([](PointerArgs& args) { args.Handled = true; });
            const std::function<void(SettingsStore&)> apply = style.Apply;
            segment.OnTap([this, id, apply, selected] {
                // The selection is the one found when the card was built. Tapping that segment, or
                // a style without an action, changes nothing.
                if (selected || !apply || !store_)
                    return;
                try {
                    apply(*store_);
                } catch (const std::exception& error) {
                    Log::Info("quib editor: could not switch {0}'s look: {1}", NameOf(id),
                              QString::fromUtf8(error.what()));
                }
            });
        }
    } else {
        const QString prefix = QStringLiteral("EditorAbout");
        TextBlock* about = QuibEditorView::Label(Strings::Get(prefix + NameOf(id)), 10.5, 0.45);
        about->Size(cardWidth - 20, 32)
            .Wrap()
            .MaxLines(2)
            .Trimmed()
            .LineHeight(13)
            .TextAlign(TextAlignment::Center)
            .At(10, cardHeight - 39);
        canvas.Insert(*about);
    }
    // Cards in use or without room get no press, drag or tap handlers.
    if (addable)
        Draggable(card, id);
    return card;
}

// Starts the build timer if there is work. While it runs, previews queued later need no second
// start, as the timer goes on until the queue is empty.
void QuibEditorBackdrop::Pump()
{
    if (disposed_ || pendingPreviews_.empty() || pumpTimer_.IsRunning())
        return;
    buildWatch_.Restart();
    builtThisRun_ = 0;
    pumpTimer_.Repeat(PumpInterval, [this] { BuildNextPreview(); });
}

// Runs once per tick and builds one preview at most. The tick after the last build finds the queue
// empty, logs the total and stops the timer.
void QuibEditorBackdrop::BuildNextPreview()
{
    if (disposed_ || pendingPreviews_.empty()) {
        if (pumpTimer_.IsRunning() && builtThisRun_ > 0)
            Log::Info("quib editor: {0} previews built in {1} ms ({2})", builtThisRun_,
                      WholeMilliseconds(buildWatch_), shown_ ? "open" : "warm-up");
        pumpTimer_.Stop();
        return;
    }
    const PendingPreview pending = pendingPreviews_.front();
    // Taken off the queue before it is built, so a preview that throws is logged once and not
    // tried again on the next tick.
    pendingPreviews_.pop_front();
    try {
        // Empty means not tracked; a vector without entries means tracked, but with no listeners.
        // The cache keeps the distinction for Card.
        std::optional<std::vector<IVorleVisibility*>> listeners;
        if (pending.TrackVisibility)
            listeners.emplace();
        const int start = WholeMilliseconds(buildWatch_);
        Element* view =
            QuibEditorParts::LiveWidget(pending.Id, *store_, host_, pending.Width, pending.Height,
                                        ArrayPosition::Single, PreviewScale, listeners ? &*listeners : nullptr);
        // Held from here on, and by the cache afterwards, so the view can outlive the card it is
        // shown in and move to the next one.
        const Pin hold(view);
        // With no frame left to go into, the view is still cached below and serves a later card of
        // the same size.
        if (pending.Host)
            pending.Host->Insert(*view);
        previews_.insert_or_assign(pending.Id, BuiltPreview{hold, listeners, pending.Width, pending.Height});
        ++builtThisRun_;
        const int elapsed = WholeMilliseconds(buildWatch_) - start;
        // Logs the slow ones, as a single build blocks the thread for its whole length: 40 ms is
        // already more than two ticks.
        if (elapsed > 40)
            Log::Info("quib editor: the {0} preview took {1} ms to build", NameOf(pending.Id), elapsed);
        if (listeners) {
            for (IVorleVisibility* listener : *listeners) {
                previewListeners_.push_back(listener);
                // If the gallery was opened during the warm-up builds, this listener missed that
                // call and is started now.
                if (shown_)
                    Guarded("quib editor: preview of " + NameOf(pending.Id) + " failed to start: ",
                            [listener] { listener->OnVisibleChanged(true); });
            }
        }
    } catch (const std::exception& error) {
        Log::Info("quib editor: preview of {0} failed: {1}", NameOf(pending.Id),
                  QString::fromUtf8(error.what()));
    }
}

void QuibEditorBackdrop::SetPreviewsVisible(bool visible)
{
    // Loops over a copy, so a listener that causes previewListeners_ to change does not break the
    // loop.
    const std::vector<IVorleVisibility*> listeners = previewListeners_;
    for (IVorleVisibility* listener : listeners) {
        try {
            listener->OnVisibleChanged(visible);
        } catch (const std::exception& error) {
            Log::Info("quib editor: preview visibility failed ({0}): {1}", TypeName(typeid(error)),
                      QString::fromUtf8(error.what()));
        }
    }
}

// Adds drag and click to an addable card. The press state belongs to the backdrop, not to the
// card, so one card at a time can be pressed, and the handlers compare the widget to see whether
// the press is theirs.
void QuibEditorBackdrop::Draggable(Element& card, QuibWidgetId id)
{
    Element* self = &card;
    card.PointerPressed.Add([this, id, self](PointerArgs& args) {
        if (args.Button != Qt::LeftButton || cardPressed_)
            return;
        cardPressed_ = true;
        pressedWidget_ = id;
        cardDragging_ = false;
        cardPressPoint_ = args.Position;
        pressedCard_ = self;
        self->CapturePointer();
        args.DecidesDrag = true;
        args.Handled = true;
    });
    card.PointerMoved.Add([this, id, self](PointerArgs& args) {
        if (!cardPressed_ || pressedWidget_ != id)
            return;
        if (!cardDragging_) {
            const QPointF moved = args.Position - cardPressPoint_;
            // Below 5 along both axes the press stays a click, and the tap handler adds the
            // widget.
            if (std::abs(moved.x()) < DragThreshold && std::abs(moved.y()) < DragThreshold)
                return;
            cardDragging_ = true;
            args.StartsDrag = true;
            host_.SetDragInProgress(true);
            ShowGhost(id);
            Animator::Set(*self, Animator::Property::Opacity, 0.6);
        }
        MoveGhost(args.Position);
        // Looked up on each move because a settings change can replace the editor during the drag.
        // Without one the index is -1, which counts as outside the row.
        QuibEditorView* editor = QuibEditSession::Editor(window_);
        // No widget of the row is excluded; passing the card's widget as the one being added sizes
        // the gap for it.
        cardDropIndex_ = editor ? editor->Track(args.Position, std::nullopt, id) : -1;
        DimGhost(cardDropIndex_ < 0);
        args.Handled = true;
    });
    // Ends the press of this card; what it was, a drag and its drop index, or nothing when it was not pressed.
    const auto release = [this, id, self]() -> std::optional<std::pair<bool, int>> {
        if (!cardPressed_ || pressedWidget_ != id)
            return std::nullopt;
        // Read before EndDrag, which resets both values.
        const std::pair<bool, int> was{cardDragging_, cardDropIndex_};
        EndDrag();
        Animator::Set(*self, Animator::Property::Opacity, 1);
        return was;
    };
    // A release ends a drag with its drop; a press and release without one is a click, which adds the widget at
    // the end of the row on the tap that follows, as a press from assistive technology does.
    card.PointerReleased.Add([this, id, self, release](PointerArgs& args) {
        // Clears the press before the capture is released, so a capture-lost event that follows
        // gets nothing from release and does not add the widget a second time.
        const auto was = release();
        if (!was)
            return;
        const auto [dragged, index] = *was;
        self->ReleasePointerCapture();
        args.Handled = true;
        if (dragged)
            AddFromCard(id, index);
    });
    card.Tapped.Add([this, id](TapArgs& args) {
        args.Handled = true;
        AddFromCard(id, std::nullopt);
    });
    // A drag cut short over the row still adds its widget at the last index. Outside the row, or
    // without a drag, nothing is added.
    card.PointerCaptureLost.Add([this, id, release](PointerArgs&) {
        const auto was = release();
        if (!was)
            return;
        const auto [dragged, index] = *was;
        if (QuibEditorView* editor = QuibEditSession::Editor(window_); dragged && index >= 0 && editor)
            editor->Add(id, index);
    });
}

// An empty dropIndex means a click and adds at the end of the row. An index of -1 is a drop
// outside: the comparison fails first, Add is not called, and the log says not added.
void QuibEditorBackdrop::AddFromCard(QuibWidgetId id, std::optional<int> dropIndex)
{
    QuibEditorView* editor = QuibEditSession::Editor(window_);
    if (!editor) {
        Log::Info("quib editor: {0} card released with no editor attached", NameOf(id));
        return;
    }
    const bool added = dropIndex ? *dropIndex >= 0 && editor->Add(id, *dropIndex)
                                 : editor->Add(id, int(editor->Row().Widgets.size()));
    Log::Info("quib editor: {0} card {1}, {2}", NameOf(id),
              dropIndex ? "dropped at " + QString::number(*dropIndex) : QStringLiteral("clicked"),
              added ? "added" : "not added");
}

// Also used by the editor for drags of its own cells. The opacity is set again because the last
// drag may have ended dimmed.
void QuibEditorBackdrop::ShowGhost(QuibWidgetId id)
{
    ghostIcon_->Glyph(QuibWidgetInfo::GlyphCode(id));
    ghostLabel_->Text(QuibWidgetInfo::Name(id));
    ghost_->SetOpacity(1);
    ghost_->SetCollapsed(false);
}

// Takes the point as it comes, in window coordinates. The offset puts the pointer 24 to the right
// of and 20 below the ghost's top left corner.
void QuibEditorBackdrop::MoveGhost(QPointF point)
{
    ghost_->SetCanvasPosition({point.x() - 24, point.y() - 20});
}

// Faint while a drop would land outside the row.
void QuibEditorBackdrop::DimGhost(bool dim)
{
    ghost_->SetOpacity(dim ? 0.55 : 1);
}

void QuibEditorBackdrop::HideGhost()
{
    ghost_->SetCollapsed(true);
}

// Resets the press and undoes what a drag shows: the host's flag, the faded card, the ghost and
// the gap in the row. With nothing pressed it just hides the ghost and the marker, so it can be
// called at any time.
void QuibEditorBackdrop::EndDrag()
{
    if (cardDragging_)
        host_.SetDragInProgress(false);
    // Kept because the flag is cleared before the card's opacity is restored.
    const bool wasDragging = cardDragging_;
    cardPressed_ = false;
    pressedWidget_.reset();
    cardDragging_ = false;
    cardDropIndex_ = -1;
    // A drag ended from outside leaves no card faded.
    if (wasDragging && pressedCard_)
        Animator::Set(*pressedCard_, Animator::Property::Opacity, 1);
    pressedCard_ = nullptr;
    HideGhost();
    if (QuibEditorView* editor = QuibEditSession::Editor(window_))
        editor->ClearMarker(std::nullopt);
    // A rebuild that was held back is queued now, after the press state is cleared, so that it
    // does not replace a card still in use.
    if (rebuildPending_) {
        rebuildPending_ = false;
        QueueRebuild();
    }
}

} // namespace VorleQuib
