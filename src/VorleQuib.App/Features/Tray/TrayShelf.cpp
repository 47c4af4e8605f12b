/*
 * Shows the tray's entries as a row of tiles that scrolls sideways, with a small pill of selection
 * controls, and turns taps, wheel turns and keys into calls on TrayService. The shelf keeps no
 * entries or selection of its own. A change of the store makes it build the row again through
 * Rebuild, while a change of the selection only restyles the existing tiles and the pill through
 * ApplySelection. Key handling likewise acts on the service, and the display follows from the
 * signals that come back.
 */
#include "VorleQuib.App/Features/Tray/TrayShelf.h"

#include "VorleQuib.App/Features/Tray/TrayFileTile.h"
#include "VorleQuib.App/Features/Tray/TrayService.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Controls/ScrollViewer.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Shapes/Shape.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QGuiApplication>

namespace VorleQuib {

namespace {

const QColor Accent{10, 132, 255};

// Glyphs ignore the pointer so that taps reach the button they lie on.
FontIcon& Icon(Panel& parent, char32_t glyph, double size)
{
    return parent.Add<FontIcon>(glyph, size).Weight(QFont::DemiBold).Centered().HitTestVisible(false);
}

Grid& Button(Panel& parent, std::function<void()> action)
{
    return parent.Add<Grid>().Size(28, 28).Background(Visuals::Clear).OnTap(std::move(action));
}

} // namespace

// The two 28 wide buttons and the gap of 6 take 62 of the 72, which leaves 5 on each side. The
// corner radius of 18 is half the height of 36 and gives the pill round ends.
TraySelectionControls::TraySelectionControls()
{
    SetHeight(36);
    SetWidth(72);
    auto& pill = Add<Border>()
                     .CornerRadius(18)
                     .Background(QColor(0, 0, 0, 184))
                     .Outline(Visuals::White(0.12), 1)
                     .OnTap([] {});
    auto& buttons = pill.Set<StackPanel>(Orientation::Horizontal).Centered();
    buttons.SetSpacing(6);
    toggle_ = &Button(buttons, [] { TrayService::Selection().ToggleSelectionMode(); });
    toggle_->SetAccessibleName(Strings::Get("TraySelectAll"));
    toggleIcon_ = &Icon(*toggle_, 0xE930, 16);
    delete_ = &Button(buttons, [] { TrayService::RemoveSelected(nullptr); })
                   .ToolTip(Strings::Get("TrayRemoveSelected"))
                   .AccessibleName(Strings::Get("TrayRemoveSelected"));
    deleteIcon_ = &Icon(*delete_, 0xE74D, 14);
    // Must come last, as it uses both buttons and both icons.
    Apply();
}

// Brings the icons, the tooltip and the accessible name into line with the selection. With nothing
// selected the delete button is dimmed and takes no taps.
void TraySelectionControls::Apply()
{
    const TraySelection& selection = TrayService::Selection();
    const bool selecting = selection.IsSelecting();
    toggleIcon_->Glyph(selecting ? 0xEC61 : 0xE930)
        .Foreground(selecting ? Brush(Accent) : Visuals::White(0.82));
    const QString tip = Strings::Get(selecting ? "TrayDoneSelecting" : "TraySelectAll");
    toggle_->SetToolTip(tip);
    toggle_->SetAccessibleName(tip);
    const bool any = !selection.SelectedIds().empty();
    deleteIcon_->Foreground(Visuals::White(any ? 0.88 : 0.35));
    delete_->SetHitTestVisible(any);
}

// Builds the fixed parts only; the tiles come with the first Rebuild, once the shelf is loaded. In
// the wide layout the row's right padding of 96 is the pill's width of 72, its margin of 10 and a
// gap of 14, so the last tile can be scrolled clear of the pill.
TrayShelf::TrayShelf(IVorleHost& host, double width, double height, bool compact)
    : host_(host), compact_(compact), height_(height)
{
    SetWidth(width);
    SetHeight(height);

    Add<Rectangle>()
        .Stroke(Visuals::White(0.1), 3)
        .StrokeStyle({.Dashes = {2, 4}, .Cap = Qt::RoundCap, .Join = Qt::RoundJoin})
        .CornerRadius(28)
        .HitTestVisible(false);

    scroller_ = &Add<ScrollViewer>().HorizontalScrolling(true).VerticalScrolling(false);
    scroller_->HorizontalBar().SetCollapsed(true);
    // The empty part of the row takes taps too.
    auto& background = scroller_->Set<Border>()
                           .Padding(compact ? Thickness(14, 8, 14, 0) : Thickness(14, 10, 96, 10))
                           .Background(Visuals::Clear)
                           .MinWidth(width)
                           .OnTap([] { TrayService::Selection().ClickBackground(); });
    row_ = &background.Set<StackPanel>(Orientation::Horizontal);
    row_->SetSpacing(8);
    scroller_->OnWheel([this](WheelArgs& args) {
        // An ordinary vertical wheel moves the row sideways, and a horizontal one is used when
        // there is no vertical turn. One notch up gives 120 in Qt, so an offset of 300 becomes 180
        // and the row moves back towards its start.
        const int delta = args.AngleDelta.y() != 0 ? args.AngleDelta.y() : args.AngleDelta.x();
        scroller_->ChangeView(scroller_->HorizontalOffset() - delta, std::nullopt);
        args.Handled = true;
    });
    Visuals::ClipContinuous(*scroller_, 28);

    auto& hint = Add<StackPanel>().Centered().Opacity(0.5).HitTestVisible(false);
    hint.SetSpacing(6);
    hint.Add<FontIcon>(0xE7B8, 22).Foreground(Visuals::White(1)).HAlign(HorizontalAlignment::Center);
    hint.Add<TextBlock>(Strings::Get("TrayFilesTray"))
        .Family(Visuals::TextFont)
        .Size(13)
        .Medium()
        .Foreground(Visuals::White(1))
        .HAlign(HorizontalAlignment::Center);
    hint_ = &hint;

    controls_ = &Add<TraySelectionControls>();
    controls_
        ->Align(compact ? HorizontalAlignment::Left : HorizontalAlignment::Right, VerticalAlignment::Bottom)
        .Margin(compact ? Thickness(12, 0, 0, 8) : Thickness(0, 0, 10, 10));

    // An invisible element that exists to hold the keyboard focus, which FocusKeys gives it, so
    // the shelf's keys arrive in one place whichever tile was clicked.
    keys_ = &Add<Grid>()
                 .Size(1, 1)
                 .Opacity(0)
                 .Align(HorizontalAlignment::Left, VerticalAlignment::Top)
                 .Focusable()
                 .OnKeyDown([this](KeyArgs& args) { OnKeyDown(args); });

    // The signals below are followed only while the shelf is loaded, so this fills the row and
    // catches up on changes made in the meantime.
    OnLoaded([this] { Rebuild(); });
    WhileLoaded(TrayService::Store(), &TrayStore::Changed, [this] {
        rebuildPending_ = true;
        Rebuild();
    });
    WhileLoaded(TrayService::Selection(), &TraySelection::Changed, [this] { ApplySelection(); });
}

// Each tile holds its own copy of an entry, so a change of the store replaces the tiles. A tile
// pointer taken before this call must not be used after it.
void TrayShelf::Rebuild()
{
    rebuildPending_ = false;
    row_->Clear();
    const auto& entries = TrayService::Store().Entries();
    for (const TrayEntry& entry : entries)
        row_->Add<TrayFileTile>(entry, host_, *this, compact_, height_);
    const bool empty = entries.empty();
    // The hint shows only for an empty tray; the row and the pill show only when there are
    // entries.
    hint_->SetCollapsed(!empty);
    scroller_->SetCollapsed(empty);
    controls_->SetCollapsed(empty);
    controls_->Apply();
}

// Restyles tiles in place, which keeps them alive through a click that changes the selection.
void TrayShelf::ApplySelection()
{
    for (Element* child : row_->Children())
        if (auto* tile = dynamic_cast<TrayFileTile*>(child))
            tile->ApplySelection();
    controls_->Apply();
}

// Returns null when no tile in the row has the id, so callers must check the result.
TrayFileTile* TrayShelf::TileOf(const Guid& id) const
{
    for (Element* child : row_->Children())
        if (auto* tile = dynamic_cast<TrayFileTile*>(child); tile && tile->Entry().Id == id)
            return tile;
    return nullptr;
}

// The window is given the keyboard first, as focus on an element inside it brings no keys while
// another window has them.
void TrayShelf::FocusKeys()
{
    host_.FocusKeyboard();
    keys_->Focus();
}

void TrayShelf::OnVisibleChanged(bool visible)
{
    if (!visible)
        return;
    // Folders that could not be watched send no events, so availability is looked up again when
    // the shelf comes into view.
    TrayService::Store().RefreshAvailabilityInBackground();
    if (rebuildPending_)
        Rebuild();
}

// Keys that lead to a break are marked as handled at the end. Those that return early, such as A
// without Ctrl, stay unhandled for others to use.
void TrayShelf::OnKeyDown(KeyArgs& args)
{
    // As the key event tells them or, where it missed one, as the keyboard is now.
    const Qt::KeyboardModifiers modifiers = args.Modifiers | QGuiApplication::queryKeyboardModifiers();
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    TraySelection& selection = TrayService::Selection();
    switch (args.Key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete: TrayService::RemoveSelected(nullptr); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Renaming needs exactly one selected entry whose file is available; otherwise the key is
        // still consumed but does nothing.
        if (selection.SelectedIds().size() == 1) {
            TrayFileTile* tile = TileOf(selection.SelectedIds().front());
            if (tile && tile->Entry().IsAvailable)
                tile->ShowRename();
        }
        break;
    case Qt::Key_Escape:
        // Outside selection mode Escape is left unhandled for the host. Within it the key ends the
        // mode, and the host is told that this press has been used up.
        if (!selection.IsSelecting())
            return;
        host_.SetEscapeSwallowed();
        selection.EndSelectionMode();
        break;
    case Qt::Key_Space: {
        // Missing files are filtered out first, so Space on a mixed selection opens only those
        // that are available.
        std::vector<TrayEntry> available;
        for (const TrayEntry& entry : selection.SelectedFiles())
            if (entry.IsAvailable)
                available.push_back(entry);
        TrayService::Open(available);
        break;
    }
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Left is -1 and Right is 1; Shift extends the selection by that step instead of moving
        // it.
        const int step = args.Key == Qt::Key_Left ? -1 : 1;
        if (shift)
            selection.ExtendWithArrow(step);
        else
            selection.SelectAdjacent(step);
        break;
    }
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_V:
        if (!ctrl)
            return;
        if (args.Key == Qt::Key_A)
            selection.SelectAll();
        else if (args.Key == Qt::Key_C)
            TrayService::Copy(selection.SelectedFiles());
        else
            TrayService::Paste();
        break;
    default: return;
    }
    args.Handled = true;
}

} // namespace VorleQuib
