/*
 * Builds the editable widget row on a canvas and turns pointer input into a new widget order for
 * the settings store. The constructor measures the row, makes the cells and lays them out, then
 * adds the ruler, the note and the drop marker. A drag runs from a press through Track, which
 * opens a gap and returns an index, to Commit; a removal runs through Removal, at once or after a
 * fade. row_ and cells_ stay as built, and changes go to the store in a queued call. While loaded,
 * the view is attached to QuibEditSession, which is how the gallery cards reach it.
 */
#include "VorleQuib.App/Features/Quib/QuibEditorView.h"

#include "VorleQuib.App/Features/Quib/QuibEditorBackdrop.h"
#include "VorleQuib.App/Features/Quib/QuibRow.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Quib/QuibWidgetInfo.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Platform/Window/Desktop.h"
#include "VorleQuib.Ui/Animation/Animator.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"

#include <QPointer>

#include <cmath>
#include <numeric>

namespace VorleQuib {

namespace {

const QColor Accent(10, 132, 255);
const QColor Amber(255, 159, 10);
const QColor BadgeGrey(72, 72, 76);
const QColor Palette[] = {{242, 166, 199}, {135, 227, 163}, {247, 201, 107},
                          {196, 168, 245}, {140, 199, 245}, {112, 212, 240}};
// Compared with the movement along x and y separately: a move of (4, 4) is still a press, a move
// of (5, 0) starts a drag.
constexpr double DragThreshold = 5;
// Slack around the row within which a drag still counts as over it. With rowTop_ at 32 the zone
// begins at y 4.
constexpr double TrackMargin = 28;
constexpr auto RemovalDelay = Seconds(0.17);

// The row last shown by an editor, by window handle. It lives outside the view because an editor
// is replaced on a settings change, and the next one compares against it to find the widgets that
// are new.
std::map<std::uintptr_t, QuibRowIds>& LastRows()
{
    static std::map<std::uintptr_t, QuibRowIds> rows;
    return rows;
}

// The 0.0 makes the running total a double; an int 0 would cut the fraction off at every addition.
double Sum(const std::vector<double>& widths)
{
    return std::accumulate(widths.begin(), widths.end(), 0.0);
}

} // namespace

// Static, so that the workspace can be sized before a view exists. The constructor makes the same
// EditorRow from the same inputs; a change to one must be made to the other, or the view and its
// room differ.
Size2 QuibEditorView::Content(const WorkspaceContext& context)
{
    return EditorRow::Of(context.Settings, context.Screen.Width).Content();
}

// A missing entry and an empty one mean different things: with no entry the constructor skips the
// comparison, while a stored empty row makes all widgets of the next row fade in.
void QuibEditorView::ForgetRow(std::uintptr_t window)
{
    LastRows().erase(window);
}

// The label comes back without a parent; the caller has to place it with Insert or SetChild.
TextBlock* QuibEditorView::Label(const QString& text, double size, double opacity, QFont::Weight weight)
{
    auto* label = new TextBlock(text);
    label->Family(Visuals::TextFont).Size(size).Weight(weight).Foreground(Visuals::White(opacity)).Trimmed();
    return label;
}

std::uintptr_t QuibEditorView::Window() const
{
    return context_.Vorle.Hwnd();
}

QuibEditorView::QuibEditorView(const WorkspaceContext& context) : context_(context)
{
    row_ = EditorRow::Of(context.Settings, context.Screen.Width);
    // Runs parallel to row_.Widgets: index i is the same widget in Widgets, Widths and here.
    // Widths holds the unscaled sizes, which the ruler and the live previews need.
    for (const double width : row_.Widths)
        scaledWidths_.push_back(width * row_.Scale);
    const Size2 content = row_.Content();
    contentWidth_ = content.Width;
    rowHeight_ = row_.RowHeight * row_.Scale;
    Size(content.Width, content.Height).Align(HorizontalAlignment::Left, VerticalAlignment::Top);
    Background(Visuals::Clear);

    Element& title = *Label(Strings::Get("EditWorkspace"), 13, 0.9, QFont::DemiBold);
    title.SetCanvasPosition({4, 7});
    title.SetToolTip(Strings::Get("EditWorkspaceHint"));
    Insert(title);

    // The band is 32 high, the value of rowTop_, so it ends exactly where the cells begin. A
    // change to one needs the other.
    auto& band = Add<Grid>().Size(contentWidth_, 32).At(0, 0);
    auto& done = band.Add<Border>()
                     .Height(24)
                     .MinWidth(64)
                     .CornerRadius(12)
                     .Padding({12, 0, 12, 0})
                     .Background(Accent)
                     .Align(HorizontalAlignment::Right, VerticalAlignment::Center)
                     .AccessibleName(Strings::Get("EditWorkspaceDone"))
                     .Role(AccessibleRole::Button);
    TextBlock* doneLabel = Label(Strings::Get("EditWorkspaceDone"), 12, 1.0, QFont::DemiBold);
    doneLabel->Centered();
    done.SetChild(doneLabel);
    Visuals::ShrinkOnPress(done, {64, 24}, 0.85);
    // The tap handler holds the host and not this view, so ending the session does not depend on
    // the view still being there.
    IVorleHost* host = &context_.Vorle;
    done.OnTap([host] { QuibEditSession::End(*host); });

    if (row_.Widgets.empty()) {
        auto* empty = Label(Strings::Get("NoWidgetsConfigured"), 13, 0.55);
        empty->Width(contentWidth_).TextAlign(TextAlignment::Center).HitTestVisible(false);
        // Centres a line taken as 18 high: with a row 100 high the text starts 41 below the top of
        // the row.
        empty->At(0, rowTop_ + (rowHeight_ - 18) / 2);
        Insert(*empty);
    } else {
        // The map is keyed by widget, so the row must hold a widget once at most. With a duplicate
        // the later cell would replace the earlier one here, and that one would no longer be laid
        // out.
        for (int i = 0; i < int(row_.Widgets.size()); ++i)
            cells_[row_.Widgets[std::size_t(i)]] = &Cell(i);
    }
    // A removal made in an earlier editor may still be waiting: its widget stays faded out here.
    if (const std::optional<QuibWidgetId> pending = QuibEditSession::PendingRemoval(Window());
        pending && cells_.contains(*pending)) {
        // Has to be set before the LayoutRow call below, which puts the opacity of a cell back to
        // 1 unless it is the one in removing_.
        removing_ = pending;
        Element& cell = *cells_[*pending];
        cell.SetCenterPoint(QPointF(cell.Width() / 2, cell.Height() / 2));
        Animator::Set(cell, Animator::Property::Opacity, 0);
        Animator::Set(cell, Animator::Property::Scale, 0.85);
        cell.SetHitTestVisible(false);
    }
    LayoutRow(std::nullopt);

    // Fades in the widgets that the previous editor of this window did not show. After a row of A,
    // B, a row of A, C, B fades in C alone. This has to read the old row before it is overwritten
    // below, and to follow LayoutRow, which sets the opacity to 1.
    if (const auto last = LastRows().find(Window()); last != LastRows().end()) {
        for (int i = 0; i < int(row_.Widgets.size()); ++i) {
            const QuibWidgetId id = row_.Widgets[std::size_t(i)];
            if (std::ranges::find(last->second, id) == last->second.end())
                FadeIn(*cells_[id], scaledWidths_[std::size_t(i)]);
        }
    }
    LastRows()[Window()] = row_.Widgets;

    const double rulerTop = rowTop_ + rowHeight_ + 12;
    AddRuler(rulerTop);

    TextBlock* note = nullptr;
    // Widgets from index Fitting on do not fit: with five widgets and Fitting at 3, the note names
    // those at 3 and 4. This case is tested first, so it wins over the notice that the row is
    // full.
    if (row_.HasHidden()) {
        QStringList names;
        for (std::size_t i = std::size_t(row_.Fitting); i < row_.Widgets.size(); ++i)
            names << QuibWidgetInfo::Name(row_.Widgets[i]);
        note = Label(Strings::Format("EditorHiddenWidgets", names.join(", ")), 12, 1, QFont::DemiBold);
        note->Foreground(Amber);
    } else if (row_.IsFull) {
        note = Label(Strings::Get("EditorFullNotice"), 12, 0.75, QFont::DemiBold);
    }
    if (note) {
        note->Width(contentWidth_).TextAlign(TextAlignment::Center).Wrap().MaxLines(2).HitTestVisible(false);
        // The ruler takes 28: its texts start 12 below its top and are 16 high. The other 4 are
        // the gap above the note.
        note->At(0, rulerTop + 28 + 4);
        Insert(*note);
    }

    // The dashed frame shown in the gap where a drop would land. It is inset by 3 above and below,
    // hence the height less 6, and takes no pointer input, so it does not get between the pointer
    // and the cells. It starts collapsed, which ClearMarker reads as a row without a gap.
    marker_ = &Add<Rectangle>()
                   .Height(std::max(10.0, rowHeight_ - 6))
                   .CornerRadius(16)
                   .Stroke(Visuals::White(0.5), 1.5)
                   .Fill(Visuals::White(0.05))
                   .HitTestVisible(false)
                   .Collapsed()
                   .At(0, rowTop_ + 3);
    marker_->StrokeStyle(StrokeStyle{.Dashes = {4, 3}});

    Loaded.Add([this] {
        QuibEditSession::Attach(Window(), *this);
        context_.Vorle.FocusKeyboard();
    });
    // A view can be taken away in the middle of a drag. EndDrag then clears the host's drag flag
    // and hides the ghost, which would otherwise outlast the view.
    Unloaded.Add([this] {
        QuibEditSession::Detach(Window(), *this);
        EndDrag();
    });
}

// Builds the cell for a position of row_.Widgets at x 0; LayoutRow gives it its real place.
// Widgets past Fitting get a cell too, faint and with a dashed amber outline, so they can still be
// dragged or removed.
Element& QuibEditorView::Cell(int index)
{
    const QuibWidgetId id = row_.Widgets[std::size_t(index)];
    const bool hidden = index >= row_.Fitting;
    const int n = int(row_.Widgets.size());
    auto& cell = Add<Grid>().Size(scaledWidths_[std::size_t(index)], rowHeight_).Background(Visuals::Clear);
    cell.AccessibleName(Strings::Format("QuibChipName", QuibWidgetInfo::Name(id)));
    cell.SetCanvasPosition({0, rowTop_});
    // The preview gets the unscaled size together with the scale, while the cell around it has the
    // scaled size. Passing scaledWidths_ here would shrink it twice. Visibility listeners are
    // collected in listeners_ for OnVisibleChanged.
    Element* preview =
        QuibEditorParts::LiveWidget(id, context_.Settings, context_.Vorle, row_.Widths[std::size_t(index)],
                                    row_.RowHeight, QuibRow::Position(index, n), row_.Scale, &listeners_);
    preview->SetOpacity(hidden ? 0.35 : 1);
    preview->SetHorizontalAlignment(HorizontalAlignment::Left);
    preview->SetVerticalAlignment(VerticalAlignment::Top);
    cell.Insert(*preview);

    auto& outline = cell.Add<Rectangle>().CornerRadius(18).Margin({1, 1, 1, 1}).HitTestVisible(false);
    if (hidden) {
        outline.Stroke(QColor(255, 159, 10, 0xCC), 1.5);
        outline.StrokeStyle(StrokeStyle{.Dashes = {4, 3}});
    } else {
        // Transparent but already 1.5 thick, so that hovering changes just the colour.
        outline.Stroke(Brush::Transparent(), 1.5);
    }

    auto& badge = cell.Add<Border>()
                      .Size(20, 20)
                      .CornerRadius(10)
                      .Background(BadgeGrey)
                      .Outline(QColor(0, 0, 0), {1, 1, 1, 1})
                      .Align(HorizontalAlignment::Left, VerticalAlignment::Top)
                      .Margin({2, 2, 0, 0})
                      .Opacity(0)
                      .ToolTip(Strings::Get("EditorRemoveWidget"))
                      .AccessibleName(Strings::Format("QuibChipRemoveName", QuibWidgetInfo::Name(id)))
                      .Role(AccessibleRole::Button);
    badge.Set<FontIcon>(Glyphs::Cancel, 9).Foreground(Visuals::White(1)).Centered();
    // Marked as handled so that pressing the badge does not also start a press of the cell, which
    // would capture the pointer for a drag.
    badge.OnPointerPressed([](PointerArgs& args) { args.Handled = true; });
    badge.OnTap([this, id] { RemoveWithFade(id); });

    Rectangle* stroke = &outline;
    Border* remove = &badge;
    // The raw pointers are to children of the very cell that holds these handlers. A hidden widget
    // keeps its amber outline on hover; for it the badge alone changes.
    cell.OnPointerEntered([remove, stroke, hidden](PointerArgs&) {
        remove->SetOpacity(1);
        if (!hidden)
            stroke->Stroke(Visuals::White(0.28), 1.5);
    });
    cell.OnPointerExited([remove, stroke, hidden](PointerArgs&) {
        remove->SetOpacity(0);
        if (!hidden)
            stroke->Stroke(Brush::Transparent(), 1.5);
    });
    Draggable(cell, id);
    return cell;
}

// The scaled widths in row order, without the excluded widget. An empty optional equals no widget,
// so nullopt returns the whole row.
std::vector<double> QuibEditorView::WidthsWithout(std::optional<QuibWidgetId> excluded) const
{
    std::vector<double> widths;
    for (std::size_t i = 0; i < row_.Widgets.size(); ++i)
        if (row_.Widgets[i] != excluded)
            widths.push_back(scaledWidths_[i]);
    return widths;
}

// The left edge that centres the row. With a content width of 400 and widths 100, 120 and 80 it is
// 50; with the 120 one excluded the row closes up and it is 110.
double QuibEditorView::RowLeft(std::optional<QuibWidgetId> excluded) const
{
    return (contentWidth_ - Sum(WidthsWithout(excluded))) / 2;
}

// Places the cells side by side with no gap for a drop. The excluded cell is made invisible but
// stays in the tree, since it is the one that captured the pointer and receives the moves of the
// drag.
void QuibEditorView::LayoutRow(std::optional<QuibWidgetId> excluded)
{
    double x = RowLeft(excluded);
    for (std::size_t i = 0; i < row_.Widgets.size(); ++i) {
        Element& cell = *cells_.at(row_.Widgets[i]);
        if (row_.Widgets[i] == excluded) {
            cell.SetOpacity(0);
            continue;
        }
        // The cell being removed keeps its faded opacity, yet its width still counts below, so its
        // neighbours do not move until the removal is stored.
        if (row_.Widgets[i] != removing_)
            cell.SetOpacity(1);
        cell.SetCanvasPosition({x, rowTop_});
        x += scaledWidths_[i];
    }
}

// Draws the bar in units of cells and splits a widget that crosses the limit. With a content width
// of 600, 12 cells used and 10 available, a cell is 50 wide; a widget of 4 cells that starts at
// cell 8 gets 100 in its palette colour and 100 in amber.
void QuibEditorView::AddRuler(double top)
{
    SettingsStore& store = context_.Settings;
    const auto [used, available] =
        QuibEditing::Room(row_.Widths, context_.Screen.Width, QuibRow::General(store));
    // The larger of the two counts fills the bar, so an overfull row still fits in it. The 1
    // prevents a division by zero when both are 0.
    const double cell = contentWidth_ / std::max({1, used, available});

    auto& bar = Add<Canvas>().Size(contentWidth_, 6).HitTestVisible(false).At(0, top);
    bar.Add<Rectangle>().Size(contentWidth_, 6).CornerRadius(3).Fill(Visuals::White(0.1));
    const auto segment = [&](double left, double width, QColor colour) {
        // Takes 1 off each side, which leaves a gap of 2 between neighbours. The width stops at 0
        // for segments narrower than that.
        bar.Add<Rectangle>().Size(std::max(0.0, width - 2), 6).CornerRadius(3).Fill(colour).At(left + 1, 0);
    };
    int cells = 0;
    double offset = 0;
    for (std::size_t i = 0; i < row_.Widgets.size(); ++i) {
        const int own = QuibWidgetInfo::Cells(row_.Widths[i]);
        // The part of this widget inside the limit: 0 once earlier widgets have used up the room,
        // its full size while there is enough.
        const int within = std::clamp(available - cells, 0, own);
        if (within > 0)
            segment(offset, within * cell, Palette[i % 6]);
        if (own - within > 0)
            segment(offset + within * cell, (own - within) * cell, Amber);
        cells += own;
        offset += own * cell;
    }

    auto& texts = Add<Grid>().Size(contentWidth_, 16).HitTestVisible(false).At(0, top + 12);
    const VorleDisplay display = context_.Vorle.Display();
    // The display scale is shown as a rounded percentage: 1.25 becomes 125.
    const QString left =
        Strings::Format("EditorRulerUsed", used, available) + " · " +
        Strings::Format("EditorRulerScreen", display.Bounds.Width(), std::llround(display.Scale * 100));
    texts.Insert(*Label(left, 11.5, 0.6)).SetHorizontalAlignment(HorizontalAlignment::Left);
    TextBlock* right = nullptr;
    if (used > available) {
        const int over = used - available;
        right = Label(Strings::FormatCount("EditorRulerOver", over), 11.5, 1.0, QFont::DemiBold);
        right->Foreground(Amber);
    } else if (available - used > 0) {
        const int free = available - used;
        right = Label(Strings::FormatCount("EditorRulerFree", free), 11.5, 0.8, QFont::DemiBold);
    } else {
        right = Label(Strings::Get("EditorRulerFull"), 11.5, 0.8, QFont::DemiBold);
    }
    right->SetHorizontalAlignment(HorizontalAlignment::Right);
    texts.Insert(*right);
}

// Subtracts the view's origin in the scene and nothing else, so the result holds as long as the
// view itself is neither scaled nor rotated.
QPointF QuibEditorView::ToLocal(QPointF window) const
{
    return window - mapToScene(QPointF(0, 0));
}

// The width of the gap to open. A widget of the row takes its own scaled width, one from the
// gallery the width it has alone times the row's scale. With neither, 3 remains as a thin line.
double QuibEditorView::SlotWidth(std::optional<QuibWidgetId> dragged, std::optional<QuibWidgetId> adding) const
{
    if (dragged) {
        const int index = QuibEditing::IndexOf(row_.Widgets, *dragged);
        if (index >= 0)
            return scaledWidths_[std::size_t(index)];
    }
    if (adding)
        return QuibRow::SingleWidth(context_.Settings, *adding) * row_.Scale;
    return 3;
}

// Finds the drop index, opens a gap there and puts the marker in it. The index counts the widgets
// other than the dragged one. With a content width of 500, two others of 100 and a slot of 80, the
// row starts at 110; at index 1 the first cell is at 110, the marker at 213 with a width of 74,
// and the second cell at 290.
int QuibEditorView::Track(QPointF pointer, std::optional<QuibWidgetId> dragged,
                          std::optional<QuibWidgetId> adding)
{
    const QPointF p = ToLocal(pointer);
    if (p.y() < rowTop_ - TrackMargin || p.y() > rowTop_ + rowHeight_ + TrackMargin || p.x() < -TrackMargin ||
        p.x() > contentWidth_ + TrackMargin) {
        ClearMarker(dragged);
        return -1;
    }
    const std::vector<double> widths = WidthsWithout(dragged);
    // The pointer is measured against the closed-up row, not against the cells as they now stand
    // with the gap. Otherwise opening the gap would shift the cells and could change the index
    // under a resting pointer.
    const int index = QuibEditing::DropIndex(p.x() - RowLeft(dragged), widths);
    const double slot = SlotWidth(dragged, adding);
    const double start = (contentWidth_ - Sum(widths) - slot) / 2;
    double x = start;
    // Counts the cells placed so far, leaving out the dragged one, so that it matches the index.
    // An index equal to their number moves no cell and leaves the gap at the end.
    int k = 0;
    for (std::size_t i = 0; i < row_.Widgets.size(); ++i) {
        Element& cell = *cells_.at(row_.Widgets[i]);
        if (row_.Widgets[i] == dragged) {
            cell.SetOpacity(0);
            continue;
        }
        if (k == index)
            x += slot;
        if (row_.Widgets[i] != removing_)
            cell.SetOpacity(1);
        cell.SetCanvasPosition({x, rowTop_});
        x += scaledWidths_[i];
        ++k;
    }
    const double before = std::accumulate(widths.begin(), widths.begin() + index, 0.0);
    marker_->SetWidth(std::max(3.0, slot - 6));
    marker_->SetCanvasPosition({start + before + 3, rowTop_ + 3});
    marker_->SetCollapsed(false);
    return index;
}

// Closes the gap when the pointer leaves the row. A collapsed marker means there is no gap, so
// repeated moves outside the row return early instead of laying it out again.
void QuibEditorView::ClearMarker(std::optional<QuibWidgetId> dragged)
{
    if (marker_->IsCollapsed())
        return;
    marker_->SetCollapsed(true);
    LayoutRow(dragged);
}

// Rejects a widget that is already in the row, then measures the complete candidate row, not just
// the new widget. True means that the write was queued: row_ still has the old order when this
// returns.
bool QuibEditorView::Add(QuibWidgetId id, int index)
{
    if (std::ranges::find(row_.Widgets, id) != row_.Widgets.end())
        return false;
    const QuibRowIds candidate = QuibEditing::Insert(row_.Widgets, id, index);
    SettingsStore& store = context_.Settings;
    if (!QuibEditing::Fits(QuibRow::Widths(store, candidate), context_.Screen.Width, QuibRow::General(store)))
        return false;
    Commit(candidate);
    return true;
}

void QuibEditorView::Draggable(Element& cell, QuibWidgetId id)
{
    cell.PointerPressed.Add([this, id](PointerArgs& args) {
        // One press at a time: while a widget is pressed, a press on another cell is ignored.
        if (args.Button != Qt::LeftButton || pressed_)
            return;
        pressed_ = id;
        dragging_ = false;
        pressPoint_ = args.Position;
        args.DecidesDrag = true;
        // The loop serves the log alone. It names the widget whose laid-out span holds x, to
        // compare with the cell that was really hit; left of the row gives the first widget, right
        // of it the last.
        const double x = ToLocal(args.Position).x();
        QString under;
        double left = RowLeft(std::nullopt);
        for (std::size_t i = 0; i < row_.Widgets.size(); ++i) {
            under = NameOf(row_.Widgets[i]);
            left += scaledWidths_[i];
            if (x < left)
                break;
        }
        Log::Info(
            "quib editor: pressed {0} (hit) at x {1} of {2}, row from {3}, position says {4}, root {5},{6}",
            NameOf(id), std::llround(x), std::llround(contentWidth_), std::llround(RowLeft(std::nullopt)),
            under, std::llround(args.Position.x()), std::llround(args.Position.y()));
        cells_.at(id)->CapturePointer();
        args.Handled = true;
    });
    cell.PointerMoved.Add([this, id](PointerArgs& args) {
        if (pressed_ != id)
            return;
        // May be null, in which case the drag works without a ghost.
        QuibEditorBackdrop* gallery = QuibEditSession::Backdrop(Window());
        if (!dragging_) {
            const QPointF moved = args.Position - pressPoint_;
            if (std::abs(moved.x()) < DragThreshold && std::abs(moved.y()) < DragThreshold)
                return;
            dragging_ = true;
            args.StartsDrag = true;
            context_.Vorle.SetDragInProgress(true);
            if (gallery)
                gallery->ShowGhost(id);
            // Closes the row at once. If the first tracked point is already outside, ClearMarker
            // returns early and would leave the dragged cell visible.
            LayoutRow(id);
        }
        dropIndex_ = Track(args.Position, id, std::nullopt);
        if (gallery) {
            gallery->MoveGhost(args.Position);
            gallery->DimGhost(dropIndex_ < 0);
        }
        args.Handled = true;
    });
    cell.PointerReleased.Add([this, id](PointerArgs& args) {
        if (pressed_ != id)
            return;
        // Copied first because EndDrag resets both. EndDrag in turn comes before the release of
        // the capture, so that a capture-lost event raised by it finds pressed_ empty and does not
        // commit a second time.
        const bool dragged = dragging_;
        const int index = dropIndex_;
        EndDrag();
        cells_.at(id)->ReleasePointerCapture();
        args.Handled = true;
        if (!dragged)
            return;
        Log::Info("quib editor: {0} dragged {1}", NameOf(id),
                  index < 0 ? QStringLiteral("out of the row") : "to " + QString::number(index));
        // A drop outside the row removes the widget. Inside, Insert is given a row that still
        // contains the widget and an index counted without it.
        if (index < 0)
            Removal(id)();
        else
            Commit(QuibEditing::Insert(row_.Widgets, id, index));
    });
    cell.PointerCaptureLost.Add([this, id](PointerArgs&) {
        if (pressed_ != id)
            return;
        const bool dragged = dragging_;
        const int index = dropIndex_;
        EndDrag();
        // Losing the capture keeps a drop that was over the row, but outside it nothing is
        // removed: an interrupted drag is not taken as a wish to delete.
        if (dragged && index >= 0)
            Commit(QuibEditing::Insert(row_.Widgets, id, index));
    });
}

// Can be called with no drag under way; the host and the ghost are touched only when one was. The
// marker is still null if this runs before the constructor has made it.
void QuibEditorView::EndDrag()
{
    if (dragging_) {
        context_.Vorle.SetDragInProgress(false);
        if (QuibEditorBackdrop* gallery = QuibEditSession::Backdrop(Window()))
            gallery->HideGhost();
    }
    pressed_.reset();
    dragging_ = false;
    dropIndex_ = -1;
    if (marker_)
        marker_->SetCollapsed(true);
    // LayoutRow is called directly because ClearMarker does nothing while the marker is collapsed.
    // After a drag outside the row that would leave the dragged cell invisible.
    if (!cells_.empty())
        LayoutRow(std::nullopt);
}

// Writes the complete row, so the last of several queued commits wins. The write is queued because
// it leads to a new editor, and the pointer handler of this one is still running. The lambda holds
// copies and no pointer to the view; the QPointer covers a store that goes first.
void QuibEditorView::Commit(const QuibRowIds& row)
{
    if (row == row_.Widgets)
        return;
    QPointer<SettingsStore> store(&context_.Settings);
    QMetaObject::invokeMethod(
        store.data(),
        [store, row] {
            if (store)
                store->Update<QuibSettings>(QuibRow::SettingsKey, [&](QuibSettings settings) {
                    settings.EnabledWidgets = KnownWidgets(row);
                    return settings;
                });
        },
        Qt::QueuedConnection);
}

// The returned function does not refer to the view, so the session can run it after this editor is
// gone. It queues the write and checks the store at both steps.
std::function<void()> QuibEditorView::Removal(QuibWidgetId id) const
{
    QPointer<SettingsStore> store(&context_.Settings);
    return [store, id] {
        if (!store)
            return;
        QMetaObject::invokeMethod(
            store.data(),
            [store, id] {
                if (!store)
                    return;
                // Read when the write runs, not taken from row_. With A, B, C stored and A and B
                // removed one after the other, the second removal starts from B, C and leaves C;
                // from row_ it would bring A back.
                const QuibRowIds stored = QuibRow::Widgets(*store);
                // Already removed by another change, so the settings are not written again.
                if (QuibEditing::IndexOf(stored, id) < 0)
                    return;
                store->Update<QuibSettings>(QuibRow::SettingsKey, [&](QuibSettings settings) {
                    settings.EnabledWidgets = KnownWidgets(QuibEditing::Remove(stored, id));
                    return settings;
                });
            },
            Qt::QueuedConnection);
    };
}

// Fades one widget at a time, since removing_ holds one. With animations off, a removal already
// waiting, or no cell for the widget, the removal is queued without a fade.
void QuibEditorView::RemoveWithFade(QuibWidgetId id)
{
    const auto cell = cells_.find(id);
    if (!Desktop::AnimationsEnabled() || QuibEditSession::PendingRemoval(Window()) || cell == cells_.end()) {
        Removal(id)();
        return;
    }
    Element& element = *cell->second;
    element.SetCenterPoint(QPointF(element.Width() / 2, element.Height() / 2));
    const SpringMotion motion{0.25, 1.0};
    Animator::Spring(element, Animator::Property::Opacity, 0, motion);
    Animator::Spring(element, Animator::Property::Scale, 0.85, motion);
    // Stops the fading cell from being pressed, dragged or removed again before the write.
    element.SetHitTestVisible(false);
    // Without this, dragging another cell during the fade would lay out the row and set this
    // cell's opacity back to 1.
    removing_ = id;
    // The write waits for the fade; the session keeps it, since any other write meanwhile replaces this view.
    QuibEditSession::QueueRemoval(Window(), id, RemovalDelay, Removal(id));
}

// Sets the start values first and then springs to full size around the centre. With animations off
// it returns before hiding anything, so the cell stays visible.
void QuibEditorView::FadeIn(Element& cell, double width)
{
    if (!Desktop::AnimationsEnabled())
        return;
    cell.SetCenterPoint(QPointF(width / 2, cell.Height() / 2));
    Animator::Set(cell, Animator::Property::Opacity, 0);
    Animator::Set(cell, Animator::Property::Scale, 0.85);
    const SpringMotion motion{0.35, 1.0};
    Animator::Spring(cell, Animator::Property::Opacity, 1, motion, 0.05);
    Animator::Spring(cell, Animator::Property::Scale, 1, motion, 0.05);
}

void QuibEditorView::OnVisibleChanged(bool visible)
{
    for (IVorleVisibility* listener : listeners_) {
        // Caught per listener, so that one failing widget does not keep the rest from being told.
        try {
            listener->OnVisibleChanged(visible);
        } catch (const std::exception& error) {
            Log::Info("widget visibility failed ({0}): {1}", TypeName(typeid(*listener)), Describe(error));
        }
    }
}

} // namespace VorleQuib
