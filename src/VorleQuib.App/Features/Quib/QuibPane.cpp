/*
 * Builds the settings page for the Quib: a card of switches and a restore button, followed by an
 * editor for the row of widgets. The settings store is the single source of truth: edits to the
 * row are written to it, and its key-changed signal brings the editor back to redraw the strip,
 * the options and the catalog from the stored row. Both the write and the redraw are queued, so
 * neither runs inside the input handler that asked for it. During a drag only the chips' positions
 * change; the store hears of the new order once the drag ends, and redraws are held off until
 * then.
 */
#include "VorleQuib.App/Features/Quib/QuibPane.h"

#include "VorleQuib.App/Features/Quib/QuibRow.h"
#include "VorleQuib.App/Host/FeatureHost.h"
#include "VorleQuib.App/Overlay/Manager/OverlayManager.h"
#include "VorleQuib.App/Settings/Kit/MacSwitch.h"
#include "VorleQuib.App/Settings/Kit/SettingsUI.h"
#include "VorleQuib.App/Settings/SettingsTheme.h"
#include "VorleQuib.Core/Basics/AppPaths.h"
#include "VorleQuib.Core/Basics/Enums.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Quib/QuibWidgetInfo.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Platform/Window/Desktop.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Core/ElementTree.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Layout/WrapGrid.h"
#include "VorleQuib.Ui/Popups/ContentDialog.h"
#include "VorleQuib.Ui/Popups/MenuFlyout.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/Glyphs.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QFileInfo>
#include <QGraphicsView>
#include <QPointer>
#include <QWindow>

#include <numeric>

namespace VorleQuib {

namespace {

using SettingsUI::ButtonKind;

// Equals the first of a chip's three rows (72, 6 and 18), which together make the 96 that the chip
// and the canvas are given as height.
constexpr double ChipHeight = 72;
constexpr double ChipGap = 8;
// Narrow widgets are widened to this so that their chip can still be seen and grabbed; chip widths
// are therefore not strictly proportional to the real ones.
constexpr double MinimumChip = 64;
// Horizontal travel below this leaves a press a click; at 5 or more it becomes a drag.
constexpr double DragThreshold = 5;
/// The pixel height the widgets' pictures are decoded at, sharp in a chip at twice the display's density.
constexpr int MockHeight = 144;

// Null while the element is in no tree or its scene has no view, so callers must check. With
// several views, the first one decides.
QWidget* WindowOf(const Element& element)
{
    ElementTree* tree = element.Tree();
    if (!tree || tree->Scene().views().isEmpty())
        return nullptr;
    return tree->Scene().views().front()->window();
}

// The store hands the record over by value, the change edits that copy, and the copy is returned
// to be stored. Fields the change leaves alone keep the values they came with.
void UpdateRecord(SettingsStore& store, const std::function<void(QuibSettings&)>& change)
{
    store.Update<QuibSettings>(QuibRow::SettingsKey, [&](QuibSettings settings) {
        change(settings);
        return settings;
    });
}

/// Asks first; only the dialog's primary button puts the default row back, and nothing else changes.
void ConfirmRestore(const Element& button, SettingsStore& store)
{
    // Without a window to own the dialog the question cannot be asked, so nothing is restored.
    QWidget* owner = WindowOf(button);
    if (!owner)
        return;
    auto* dialog = new ContentDialog(*owner);
    dialog->SetTitle(Strings::Get("QuibRestoreQuestion"));
    dialog->SetContent<TextBlock>(Strings::Get("QuibRestoreMessage"))
        .Family(SettingsTheme::TextFont)
        .Size(13)
        .Foreground(SettingsTheme::White(0.8))
        .Wrap();
    dialog->SetPrimaryButtonText(Strings::Get("QuibRestore"));
    dialog->SetCloseButtonText(Strings::Get("Cancel"));
    // Cancel is the default, so putting the default row back takes a deliberate choice.
    dialog->SetDefaultButton(ContentDialogButton::Close);
    // The answer arrives after this function has returned, when the store may already be gone; the
    // guard then reads as null and the answer is dropped.
    QPointer<SettingsStore> guard(&store);
    dialog->Show([guard](ContentDialogResult result) {
        if (result != ContentDialogResult::Primary || !guard)
            return;
        UpdateRecord(*guard,
                     [](QuibSettings& settings) { settings.EnabledWidgets = QuibSettings::DefaultWidgets(); });
    });
}

// The switches take their starting state from one read of the settings here. Their handlers keep a
// reference to the store, so the store must outlive the card.
Element* PanelCard(const SettingsContext& context)
{
    SettingsStore& store = context.Store;
    const QuibSettings settings = QuibRow::Settings(store);
    auto* enable = new MacSwitch(settings.Enabled);
    enable->AccessibleName(Strings::Get("QuibEnable"));
    enable->OnToggled([&store](bool on) { UpdateRecord(store, [on](QuibSettings& s) { s.Enabled = on; }); });
    auto* dividers = new MacSwitch(settings.ShowDividers);
    dividers->AccessibleName(Strings::Get("QuibShowDividers"));
    dividers->OnToggled(
        [&store](bool on) { UpdateRecord(store, [on](QuibSettings& s) { s.ShowDividers = on; }); });
    // The click handler needs the button, which does not exist until the call that receives the
    // handler returns. The shared holder is captured empty and filled afterwards, and its QPointer
    // turns null if the button is destroyed.
    auto self = std::make_shared<QPointer<Border>>();
    Border* button =
        SettingsUI::Button(Strings::Get("QuibRestoreDefaultWidgets"), ButtonKind::Secondary, [self, &store] {
            if (*self)
                ConfirmRestore(**self, store);
        });
    *self = button;
    button->SetAccessibleName(Strings::Get("QuibRestoreDefaultWidgets"));
    return SettingsUI::Card(
        Strings::Get("SectionQuib"), Strings::Get("QuibCardInfo"),
        {SettingsUI::Row(Strings::Get("QuibEnable"), Strings::Get("QuibEnableInfo"), enable),
         SettingsUI::Row(Strings::Get("QuibShowDividers"), Strings::Get("QuibShowDividersInfo"), dividers),
         SettingsUI::Row(Strings::Get("QuibDefaultWidgets"), Strings::Get("QuibDefaultWidgetsInfo"), button)});
}

} // namespace

std::vector<Element*> QuibPane::Build(const SettingsContext& context, FeatureHost& host)
{
    return {PanelCard(context), new WidgetsEditor(context, host)};
}

// Gives the width in scaled units: a display 3840 wide at scale 2 counts as 1920 and beats one of
// 2560 at scale 1. The primary monitor is used instead when there is no overlay manager, when it
// reports no usable display, or when asking it throws. 0 means that no width was found.
double QuibPane::SmallestScreenWidth(const SettingsContext& context)
{
    // Each display is measured in its own scale: a window's scale says nothing of the other displays.
    try {
        if (context.Overlays) {
            double smallest = 0;
            for (const OverlayManager::DisplayInfo& display : context.Overlays->Displays()) {
                if (!display.IsOn || display.Width <= 0)
                    continue;
                const double width = display.Width / (display.Scale > 0 ? display.Scale : 1);
                // 0 stands for "none yet", so the first width is taken as it is; a plain minimum
                // would stay at 0.
                smallest = smallest > 0 ? std::min(smallest, width) : width;
            }
            if (smallest > 0)
                return smallest;
        }
    } catch (const std::exception& error) {
        Log::Info("display list failed: {0}", QString::fromUtf8(error.what()));
    }
    for (const Desktop::Monitor& monitor : Desktop::Monitors())
        if (monitor.IsPrimary)
            return monitor.Bounds.Width() / (monitor.Scale > 0 ? monitor.Scale : 1);
    return 0;
}

// The three hosts are added once, in the order they appear on the page, and stay for the editor's
// lifetime; rendering replaces only what is inside them.
WidgetsEditor::WidgetsEditor(const SettingsContext& context, FeatureHost& host) : context_(context), host_(host)
{
    Spacing(16);
    stripHost_ = &Add<StackPanel>();
    optionsHost_ = &Add<StackPanel>().Spacing(10);
    catalogHost_ = &Add<StackPanel>();
    Render();
    Loaded.Add([this] {
        // Loaded can come more than once. Dropping the old connection first keeps one store change
        // from being answered twice.
        QObject::disconnect(keyChanged_);
        keyChanged_ = QObject::connect(&context_.Store, &SettingsStore::KeyChanged, this,
                                       [this](const QString& key) { OnKeyChanged(key); });
        // Changes made while the editor was not connected went unheard, so the content is brought
        // up to date here.
        Render();
    });
    Unloaded.Add([this] { QObject::disconnect(keyChanged_); });
}

WidgetsEditor::~WidgetsEditor()
{
    // Cut here, while the members still exist, and not left to the QObject base, whose destructor
    // runs after they are gone.
    QObject::disconnect(keyChanged_);
}

// Besides the Quib's own record, other keys can affect how the row is drawn, and QuibRow decides
// which. The redraw is queued so that the store finishes its notification first; with the editor
// as context, it is dropped if the editor is destroyed before its turn.
void WidgetsEditor::OnKeyChanged(const QString& key)
{
    if (key == QuibRow::SettingsKey || QuibRow::DependsOn(key, context_.Store))
        QMetaObject::invokeMethod(
            this, [this] { Render(); }, Qt::QueuedConnection);
}

// Stores a new row without redrawing anything itself; the redraw follows from the key change. A
// row equal to the stored one is ignored. The write waits for the event loop, so the tap, menu or
// drag handler that called can finish first, and it does not happen if the editor or the store is
// destroyed in the meantime.
void WidgetsEditor::Set(const QuibRowIds& row)
{
    if (row == QuibRow::Widgets(context_.Store))
        return;
    QPointer<SettingsStore> store(&context_.Store);
    QMetaObject::invokeMethod(
        this,
        [store, row] {
            if (store)
                UpdateRecord(*store,
                             [&](QuibSettings& settings) { settings.EnabledWidgets = KnownWidgets(row); });
        },
        Qt::QueuedConnection);
}

void WidgetsEditor::Render()
{
    // A redraw would remove the chip under the pointer and free the state its drag handlers use.
    if (dragging_)
        return;
    const QuibRowIds row = QuibRow::Widgets(context_.Store);
    // The selection survives as long as its widget is in the row. If it was removed, the first
    // widget takes over: with B selected in A, B, C, removing B selects A. An empty row leaves no
    // selection.
    if (!selected_ || std::ranges::find(row, *selected_) == row.end())
        selected_ = row.empty() ? std::nullopt : std::optional(row.front());
    RenderStrip(row);
    RenderOptions();
    RenderCatalog(row);
}

void WidgetsEditor::RenderStrip(const QuibRowIds& row)
{
    // The chips' handlers hold raw pointers into the states owned by chips_, so the elements are
    // cleared first and the states after them, always as a pair.
    stripHost_->Clear();
    chips_.clear();
    SettingsStore& store = context_.Store;
    const std::vector<double> widths = QuibRow::Widths(store, row);
    // Brings real widths to the strip's height. With a row height of 36 the scale is 2: a widget
    // 100 wide gets a chip of 200, while one 20 wide would get 40 and is raised to 64.
    const double scale = ChipHeight / QuibRow::RowHeight(store);
    std::vector<double> chipWidths;
    for (const double width : widths)
        chipWidths.push_back(std::max(MinimumChip, width * scale));

    Element* strip = nullptr;
    if (!row.empty()) {
        auto* scroller = new ScrollViewer;
        scroller->HorizontalScrolling(true).VerticalScrolling(false).Margin({0, 0, 0, 16});
        auto& canvas = scroller->Set<Canvas>();
        // The chips plus one gap between neighbours: widths 64, 100 and 80 give 244 + 16 = 260.
        // The formula needs at least one chip, which the branch ensures.
        canvas
            .Size((double(row.size()) - 1) * ChipGap +
                      std::accumulate(chipWidths.begin(), chipWidths.end(), 0.0),
                  96)
            .HAlign(HorizontalAlignment::Left);
        // Each call appends one state to chips_, so chips_, row and chipWidths share their
        // indexes. PlaceChips relies on this.
        for (int i = 0; i < int(row.size()); ++i)
            Chip(row, i, chipWidths, canvas);
        PlaceChips(chipWidths, -1, -1);
        strip = scroller;
    } else {
        strip =
            SettingsUI::Text(Strings::Get("NoWidgetsConfigured"), 12, std::nullopt, SettingsTheme::White(0.55));
    }
    // Cells are counted from the real widths, not from the chips' scaled and widened ones.
    int cells = 0;
    for (const double width : widths)
        cells += QuibWidgetInfo::Cells(width);
    auto* footer = new Grid;
    footer->Insert(
        *SettingsUI::Text(Strings::Get("QuibStripHint"), 11, std::nullopt, SettingsTheme::White(0.55)));
    TextBlock* summary =
        SettingsUI::Text(Strings::FormatCount("QuibSummary", row.size(), int(row.size()), cells), 11,
                         std::nullopt, SettingsTheme::White(0.55));
    summary->HAlign(HorizontalAlignment::Right);
    footer->Insert(*summary);
    stripHost_->Insert(*SettingsUI::Card(Strings::Get("QuibYourQuib"), Strings::Get("QuibYourQuibInfo"),
                                         {SettingsUI::Block(strip), SettingsUI::Block(footer)}));
}

// Lays the chips out from the left, leaving out the one at skip and opening a hole of its width
// before the gap-th remaining chip. For widths 100, 80 and 64 with skip 0 and gap 1, the second
// chip lands at 0 and the third at 88 + 108 = 196. A gap equal to the number of remaining chips
// moves nothing, as the hole is at the end. Passing -1 for both places every chip; a gap of 0 or
// more needs a valid skip.
void WidgetsEditor::PlaceChips(const std::vector<double>& widths, int skip, int gap)
{
    double x = 0;
    int k = 0;
    for (int j = 0; j < int(chips_.size()); ++j) {
        if (j == skip)
            continue;
        // k counts the chips placed so far, not positions in chips_, so it matches a drop index
        // that leaves out the dragged chip.
        if (k == gap)
            x += widths[std::size_t(skip)] + ChipGap;
        chips_[std::size_t(j)]->Chip->SetCanvasPosition({x, 0});
        x += widths[std::size_t(j)] + ChipGap;
        ++k;
    }
}

// Falls back to the widget's glyph when no picture file exists for it, so a widget without a
// picture still gets a recognisable chip.
Element* WidgetsEditor::Mock(QuibWidgetId id) const
{
    const QString path = AppPaths::Asset("WidgetMocks/" + NameOf(id) + ".png");
    if (QFileInfo::exists(path)) {
        auto* image = new Image;
        image->SetSourceAtHeight(path, MockHeight);
        image->SetStretch(Stretch::Uniform);
        image->Centered();
        return image;
    }
    auto* icon = new FontIcon(QuibWidgetInfo::GlyphCode(id), 20);
    icon->Foreground(SettingsTheme::White(0.9)).Centered();
    return icon;
}

// Builds one chip and appends its drag state to chips_, so calls must follow the row's order. The
// handlers copy the row as it was drawn and compute each edit from that copy; a changed row gets
// new chips with new copies.
Element& WidgetsEditor::Chip(const QuibRowIds& row, int index, const std::vector<double>& widths,
                             Canvas& canvas)
{
    const QuibWidgetId id = row[std::size_t(index)];
    const double width = widths[std::size_t(index)];
    const bool selected = selected_ == id;
    auto& chip = canvas.Add<Grid>()
                     .Size(width, 96)
                     .Background(SettingsTheme::White(0))
                     .Rows({72, 6, 18})
                     .AccessibleName(Strings::Format("QuibChipName", QuibWidgetInfo::Name(id)));
    // The frame and the name ignore the pointer, leaving presses and taps on them to the chip
    // itself.
    auto& frame = chip.Add<Border>()
                      .CornerRadius(16)
                      .Padding({3, 3, 3, 3})
                      .Background(selected ? SettingsTheme::White(0.06) : SettingsTheme::White(0))
                      .Outline(selected ? Brush(SettingsTheme::Accent) : SettingsTheme::White(0), {2, 2, 2, 2})
                      .HitTestVisible(false);
    frame.SetChild(Mock(id));
    TextBlock* name =
        SettingsUI::Text(QuibWidgetInfo::Name(id), 11, selected ? std::optional(QFont::DemiBold) : std::nullopt,
                         selected ? std::nullopt : std::optional(SettingsTheme::White(0.55)));
    name->HAlign(HorizontalAlignment::Center).Row(2).HitTestVisible(false);
    chip.Insert(*name);
    auto& badge = chip.Add<Border>()
                      .Size(18, 18)
                      .CornerRadius(9)
                      .Background(SettingsTheme::Gray)
                      .Align(HorizontalAlignment::Right, VerticalAlignment::Top)
                      .Margin({0, 4, 4, 0})
                      .Opacity(0)
                      .AccessibleName(Strings::Format("QuibChipRemoveName", QuibWidgetInfo::Name(id)))
                      .Role(AccessibleRole::Button);
    badge.Set<FontIcon>(Glyphs::Cancel, 8).Foreground(SettingsTheme::White(1)).Centered();
    // Marked as handled so that pressing the badge is not also taken as the start of dragging the
    // chip.
    badge.OnPointerPressed([](PointerArgs& args) { args.Handled = true; });
    badge.OnTap([this, row, id] { Set(QuibEditing::Remove(row, id)); });
    Border* remove = &badge;
    chip.OnPointerEntered([remove](PointerArgs&) { remove->SetOpacity(1); });
    chip.OnPointerExited([remove](PointerArgs&) { remove->SetOpacity(0); });

    chip.OnRightTap([this, row, index, id, &chip](TapArgs& args) {
        args.Handled = true;
        auto* menu = new MenuFlyout(this);
        menu->Add(Strings::Get("QuibMoveLeft"), [this, row, id] { Set(QuibEditing::MoveBy(row, id, -1)); })
            .Enabled(index > 0);
        menu->Add(Strings::Get("QuibMoveRight"), [this, row, id] { Set(QuibEditing::MoveBy(row, id, 1)); })
            .Enabled(index < int(row.size()) - 1);
        menu->AddSeparator();
        menu->Add(Strings::Get("QuibRemoveFromQuib"), [this, row, id] { Set(QuibEditing::Remove(row, id)); });
        // The menu is still raising its own event here, so deletion is left to the event loop. If
        // it could not be shown, the branch below disposes of it instead.
        menu->Closed.Add(*menu, [menu] { menu->deleteLater(); });
        if (!menu->ShowAt(chip, args.PositionIn(chip)))
            menu->deleteLater();
    });

    auto state = std::make_shared<ChipState>();
    state->Chip = &chip;
    state->Width = width;
    // What the drop position is worked out from: the other chips' widths in order, each with its
    // gap. In a row of 100, 80 and 64, the middle chip stores 108 and 72.
    for (int j = 0; j < int(widths.size()); ++j)
        if (j != index)
            state->Others.push_back(widths[std::size_t(j)] + ChipGap);
    chips_.push_back(state);
    ChipState* own = state.get();
    // Only notes where the press began; whether it becomes a drag is decided by later moves.
    // Target goes back to -1 so that a drop position from an earlier drag cannot be reused.
    // Capturing the pointer keeps the moves coming when it leaves the chip.
    chip.PointerPressed.Add([own, &chip](PointerArgs& args) {
        if (args.Button != Qt::LeftButton)
            return;
        own->Pressed = true;
        own->Target = -1;
        own->PressX = args.Position.x();
        own->StartLeft = chip.CanvasPosition().x();
        chip.CapturePointer();
        args.DecidesDrag = true;
        args.Handled = true;
    });
    chip.PointerMoved.Add([this, own, index, widths, &chip](PointerArgs& args) {
        if (!own->Pressed)
            return;
        const double dx = args.Position.x() - own->PressX;
        // dragging_ belongs to the whole editor and also blocks Render. Once it is set, moving
        // back within the threshold does not end the drag.
        if (!dragging_) {
            if (std::abs(dx) < DragThreshold)
                return;
            dragging_ = true;
            args.StartsDrag = true;
            chip.setZValue(1);
            chip.SetOpacity(0.85);
        }
        // Worked out from the start and the total travel, so small steps do not add up to an
        // error. A chip that is 80 wide, started at 88 and was dragged by 60 has its left edge at
        // 148, and its centre, 188, decides the drop position.
        const double left = own->StartLeft + dx;
        chip.SetCanvasPosition({left, 0});
        own->Target = QuibEditing::DropIndex(left + own->Width / 2, own->Others);
        PlaceChips(widths, index, own->Target);
        chip.SetCanvasPosition({left, 0});
        args.Handled = true;
    });
    // The drag is finished before the capture is released. Should the release raise a capture-lost
    // event, FinishChip finds Pressed already cleared and does nothing.
    chip.PointerReleased.Add([this, own, row, id, &chip](PointerArgs& args) {
        FinishChip(*own, row, id, true);
        chip.ReleasePointerCapture();
        args.Handled = true;
    });
    // Losing the capture in mid-drag counts as a drop at the last position. The flag is read for
    // the argument before FinishChip resets it.
    chip.PointerCaptureLost.Add([this, own, row, id](PointerArgs&) { FinishChip(*own, row, id, dragging_); });
    // A press and release without a drag is a click, which selects the chip on the tap that follows, as a press
    // from assistive technology does.
    chip.OnTap([this, id] {
        Select(id);
        BringOptionsIntoView();
    });
    return chip;
}

// Ends a press, whether or not it became a drag, and acts once per press. Target counts places
// among the other chips, the same way PlaceChips opened the hole.
void WidgetsEditor::FinishChip(ChipState& chip, const QuibRowIds& row, QuibWidgetId id, bool commit)
{
    if (!chip.Pressed)
        return;
    chip.Pressed = false;
    // Saved before the reset, because a press that never became a drag must leave the row alone,
    // while dragging_ has to be false before any redraw can go through.
    const bool was = dragging_;
    dragging_ = false;
    chip.Chip->SetOpacity(1);
    chip.Chip->setZValue(0);
    if (!was)
        return;
    const QuibRowIds moved = commit && chip.Target >= 0 ? QuibEditing::Insert(row, id, chip.Target) : row;
    // An unchanged order writes nothing, so no redraw would put the chips back; they are moved
    // home here. A changed order goes to the store, and the dropped chip stays where it is until
    // the redraw.
    if (moved == row) {
        std::vector<double> widths;
        for (const auto& state : chips_)
            widths.push_back(state->Width);
        PlaceChips(widths, -1, -1);
    } else {
        Set(moved);
    }
}

// Selection is not stored, so no key change will follow and the redraw is made directly.
void WidgetsEditor::Select(QuibWidgetId id)
{
    if (selected_ == id)
        return;
    selected_ = id;
    Render();
}

// Scrolls the nearest enclosing scroller that has content; the strip's own scroller lies below the
// editor and is never considered. The options end up a tenth of the viewport below its top: at 500
// in a viewport of 600, the view goes to 440. Negative offsets become 0.
void WidgetsEditor::BringOptionsIntoView()
{
    for (Element* parent = Parent(); parent; parent = parent->Parent()) {
        auto* scroller = dynamic_cast<ScrollViewerBase*>(parent);
        if (!scroller || !scroller->Content())
            continue;
        const double top = optionsHost_->mapToItem(scroller->Content(), QPointF(0, 0)).y();
        scroller->ChangeView(std::max(0.0, top - scroller->ViewportHeight() * 0.1));
        return;
    }
}

void WidgetsEditor::RenderOptions()
{
    // Redraws caused by store changes keep the existing controls while the selection stays the
    // same, so changing an option does not rebuild the controls being used. optionsShown_ tells
    // the first run apart from an empty selection that was already handled.
    if (optionsShown_ && optionsKey_ == selected_)
        return;
    // Recorded before building, so a pane that fails is not tried again on each redraw, only after
    // the selection has changed.
    optionsShown_ = true;
    optionsKey_ = selected_;
    optionsHost_->Clear();
    if (!selected_)
        return;
    const QuibWidgetId id = *selected_;
    auto& header = optionsHost_->Add<StackPanel>(Orientation::Horizontal).Spacing(10).Margin({12, 0, 0, 0});
    header.Add<FontIcon>(QuibWidgetInfo::GlyphCode(id), 18).Foreground(SettingsTheme::White(0.9));
    auto& texts = header.Add<StackPanel>().Spacing(1);
    texts.Insert(*SettingsUI::Text(QuibWidgetInfo::Name(id), 14, QFont::DemiBold));
    texts.Insert(
        SettingsUI::Text(QuibWidgetInfo::Description(id), 11.5, std::nullopt, SettingsTheme::White(0.55))
            ->Wrap());
    // A widget with no registered pane shows just its header.
    const auto pane = host_.WidgetPanes.find(id);
    if (pane == host_.WidgetPanes.end())
        return;
    // A failing pane must not take the page down. The header and whatever the pane added before
    // throwing stay visible.
    try {
        pane->second(context_, [this](Element* element) {
            if (element)
                optionsHost_->Insert(*element);
        });
    } catch (const std::exception& error) {
        Log::Info("widget {0} options failed to build: {1}", NameOf(id), Describe(error));
    }
}

// Offers the widgets that are not in the row yet and have a definition, in the order QuibEditing
// gives them.
void WidgetsEditor::RenderCatalog(const QuibRowIds& row)
{
    catalogHost_->Clear();
    QuibRowIds candidates;
    for (const QuibWidgetId id : QuibEditing::Offered())
        if (std::ranges::find(row, id) == row.end() && QuibRow::Definition(id))
            candidates.push_back(id);
    Element* content = nullptr;
    if (!candidates.empty()) {
        auto* column = new StackPanel;
        column->Spacing(4);
        auto& grid = column->Add<WrapGrid>();
        grid.ItemSize(148, 44);
        // One hidden message shared by all tiles. It is created before them because their handlers
        // capture it, and inserted after them so that it appears below the grid.
        TextBlock* status = SettingsUI::Text(QString(), 11, std::nullopt, SettingsTheme::Orange);
        status->Wrap().Collapsed();
        for (const QuibWidgetId id : candidates) {
            auto& tile = grid.Add<Border>()
                             .Margin({0, 0, 8, 8})
                             .Padding({10, 0, 10, 0})
                             .CornerRadius(8)
                             .Background(SettingsTheme::Control)
                             .ToolTip(QuibWidgetInfo::Description(id), 260)
                             .AccessibleName(Strings::Format("QuibAddName", QuibWidgetInfo::Name(id)))
                             .Role(AccessibleRole::Button);
            auto& face =
                tile.Set<StackPanel>(Orientation::Horizontal).Spacing(8).VAlign(VerticalAlignment::Center);
            face.SetHitTestVisible(false);
            face.Add<FontIcon>(QuibWidgetInfo::GlyphCode(id), 14).Foreground(SettingsTheme::White(0.9));
            face.Insert(*SettingsUI::Text(QuibWidgetInfo::Name(id), 12));
            Border* self = &tile;
            tile.OnPointerEntered([self](PointerArgs&) { self->SetBackground(SettingsTheme::White(0.16)); });
            tile.OnPointerExited([self](PointerArgs&) { self->SetBackground(SettingsTheme::Control); });
            // The widget is tried at the end of the row and accepted only if the whole row fits
            // the smallest display, so that the row suits the other displays too.
            tile.OnTap([this, row, id, status] {
                const QuibRowIds candidate = QuibEditing::Insert(row, id, int(row.size()));
                SettingsStore& store = context_.Store;
                if (QuibEditing::Fits(QuibRow::Widths(store, candidate),
                                      QuibPane::SmallestScreenWidth(context_), QuibRow::General(store))) {
                    // Set before the write, so the redraw that follows finds the new widget in the
                    // row, keeps it selected and shows its options.
                    selected_ = id;
                    Set(candidate);
                    return;
                }
                // Stays visible until the next redraw replaces the catalog with a fresh, hidden
                // message.
                status->Text(Strings::Get("QuibNoRoom")).Collapsed(false);
            });
        }
        column->Insert(*status);
        content = column;
    } else {
        content =
            SettingsUI::Text(Strings::Get("EveryWidgetInQuib"), 12, std::nullopt, SettingsTheme::White(0.55));
    }
    catalogHost_->Insert(*SettingsUI::Card(Strings::Get("QuibAddWidgets"), Strings::Get("QuibAddWidgetsInfo"),
                                           {SettingsUI::Block(content)}));
}

} // namespace VorleQuib
