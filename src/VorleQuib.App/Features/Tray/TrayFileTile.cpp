/*
 * Shows one tray entry as a tile and turns pointer input into calls on TrayService. The selection
 * lives in TrayService, and ApplySelection copies its state to the tile's badge. A left press is
 * remembered, a move beyond the system's drag distance turns it into a drag, and a release forgets
 * it. Menu, rename and drag callbacks can run after the tile is gone, so they hold copies or
 * guarded pointers instead of relying on the tile.
 */
#include "VorleQuib.App/Features/Tray/TrayFileTile.h"

#include "VorleQuib.App/Features/Tray/TrayService.h"
#include "VorleQuib.App/Features/Tray/TrayShelf.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Background.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Ui/Controls/Image.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Core/ElementTree.h"
#include "VorleQuib.Ui/Core/ElementView.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/StackPanel.h"
#include "VorleQuib.Ui/Popups/Flyout.h"
#include "VorleQuib.Ui/Popups/MenuFlyout.h"
#include "VorleQuib.Ui/Text/FontIcon.h"
#include "VorleQuib.Ui/Text/TextBlock.h"

#include <QApplication>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>

namespace VorleQuib {

namespace {

const QColor Accent{10, 132, 255};
// A dark grey, the fill of the remove button and of the count badge.
const QColor Red{58, 58, 60};
const QColor Missing{255, 69, 58};

struct TileSize {
    double Width, MaxHeight, Box, Spacing, FontSize, NameWidth;
    int Lines;
    VerticalAlignment Alignment;
};

// The compact form has fixed measures and ignores the shelf's height. The other leaves 20 of it
// free: a shelf of 100 gives a tile of at most 80.
TileSize SizeFor(bool compact, double shelfHeight)
{
    if (compact)
        return {52, 58, 30, 2, 10, 48, 1, VerticalAlignment::Top};
    return {64, shelfHeight - 20, 44, 4, 11, 60, 2, VerticalAlignment::Center};
}

bool IsDown(Qt::KeyboardModifier modifier)
{
    // Asks the system for the keys held now. The state from the last event can be out of date
    // after a drag over other windows.
    return QGuiApplication::queryKeyboardModifiers().testFlag(modifier);
}

// Reports the end of a drag to the store. A link or a refused drop counts as Nothing, and errors
// are logged instead of leaving the drag's callback.
void FinishExport(const QStringList& paths, const QString& tilePath, Qt::DropAction action)
{
    const ExportOutcome outcome = action == Qt::MoveAction   ? ExportOutcome::Moved
                                  : action == Qt::CopyAction ? ExportOutcome::Copied
                                                             : ExportOutcome::Nothing;
    try {
        TrayService::Store().FinishExport(paths, outcome, IsDown(Qt::AltModifier));
    } catch (const std::exception& error) {
        Log::Info("tray: drag failed for {0}: {1}", QDir::toNativeSeparators(tilePath), error.what());
    }
}

} // namespace

// Builds the elements, then the handlers, then the first selection state. The host and the shelf
// are kept as references and must outlive the tile.
TrayFileTile::TrayFileTile(TrayEntry entry, IVorleHost& host, TrayShelf& shelf, bool compact,
                           double shelfHeight)
    : entry_(std::move(entry)), host_(host), shelf_(shelf)
{
    const TileSize size = SizeFor(compact, shelfHeight);
    const bool available = entry_.IsAvailable;
    Width(size.Width).MaxHeight(size.MaxHeight).VAlign(size.Alignment).Background(Visuals::Clear);
    ToolTip(available ? QDir::toNativeSeparators(entry_.Path) : Strings::Get("TrayFileMissing"));
    AccessibleName(entry_.Name);
    SetAccessibleRole(AccessibleRole::Button);

    auto& stack = Add<StackPanel>().HAlign(HorizontalAlignment::Center);
    stack.SetSpacing(size.Spacing);
    auto& frame = stack.Add<Grid>().Size(size.Box, size.Box).HAlign(HorizontalAlignment::Center);
    // The fade applies to this inner grid alone, so the "?" mark, added to the frame around it,
    // keeps its full strength.
    auto& thumbnail = frame.Add<Grid>().Size(size.Box, size.Box).Opacity(available ? 1 : 0.35);
    // Image and glyph share one cell and are both handed to LoadThumbnail at the end.
    auto& glyph = thumbnail.Add<FontIcon>(QFileInfo(entry_.Path).isDir() ? 0xE8B7 : 0xE7C3, size.Box * 0.7)
                      .Foreground(Visuals::White(0.7))
                      .Centered();
    auto& image = thumbnail.Add<Image>().Stretch(Stretch::Uniform);
    if (!available) {
        frame.Add<Border>()
            .Size(27, 18)
            .CornerRadius(9)
            .Background(Missing)
            .Centered()
            .Set<TextBlock>("?")
            .Size(10)
            .Weight(QFont::ExtraBold)
            .Foreground(Brush(Qt::white))
            .Centered();
    }
    // Not hit-testable, so a click on the badge reaches the tile. The negative margins let it hang
    // 4 beyond the left edge and 5 below the frame.
    selectionBadge_ = &frame.Add<Border>()
                           .Size(18, 18)
                           .CornerRadius(9)
                           .Align(HorizontalAlignment::Left, VerticalAlignment::Bottom)
                           .Margin({-4, 0, 0, -5})
                           .HitTestVisible(false);
    check_ = &selectionBadge_->Set<FontIcon>(0xE73E, 9).Bold().Foreground(Brush(Qt::white)).Centered();

    auto& name = stack.Add<TextBlock>(entry_.Name)
                     .Family(Visuals::TextFont)
                     .Size(size.FontSize)
                     .Foreground(Visuals::White(available ? 0.85 : 0.45))
                     .Width(size.NameWidth)
                     .HAlign(HorizontalAlignment::Center);
    name.SetTextAlignment(TextAlignment::Center);
    name.SetTrimming(TextTrimming::CharacterEllipsis);
    if (size.Lines > 1)
        name.SetWrapping(TextWrapping::Wrap);
    name.SetMaxLines(size.Lines);

    // Hidden by opacity instead of being collapsed, so the enter and exit handlers can fade it.
    removeButton_ = &Add<Border>()
                         .Size(18, 18)
                         .CornerRadius(9)
                         .Background(Red)
                         .Align(HorizontalAlignment::Right, VerticalAlignment::Top)
                         .Opacity(0)
                         .ToolTip(Strings::Get("TrayRemoveFromTray"))
                         .AccessibleName(Strings::Get("TrayRemoveFromTray"))
                         .OnTap([this] {
                             // This tile alone, never the selection.
                             TrayService::Store().Remove({entry_.Id});
                         });
    removeButton_->Set<FontIcon>(0xE711, 8).Foreground(Brush(Qt::white)).Centered();

    // Collapsed except while DragImage takes its picture.
    countBadge_ = &Add<Border>()
                       .Size(24, 24)
                       .CornerRadius(12)
                       .Background(Red)
                       .Align(HorizontalAlignment::Right, VerticalAlignment::Bottom)
                       .Collapsed()
                       .HitTestVisible(false);
    countText_ = &countBadge_->Set<TextBlock>().Size(12).SemiBold().Foreground(Brush(Qt::white)).Centered();

    OnPointerEntered([this](PointerArgs&) { Visuals::FadeTo(*removeButton_, 1, 0.12); });
    OnPointerExited([this](PointerArgs&) { Visuals::FadeTo(*removeButton_, 0, 0.12); });
    OnPointerPressed([this](PointerArgs& args) { OnPressed(args); });
    OnPointerMoved([this](PointerArgs& args) { OnMoved(args); });
    // Without the reset, a later move with the button down could count as part of this press.
    OnPointerReleased([this](PointerArgs&) {
        pressedAt_.reset();
        ReleasePointerCapture();
    });
    OnTap([this](TapArgs& args) {
        args.Handled = true;
        // Gives the shelf the keyboard, so that keys pressed after a click go to it.
        shelf_.FocusKeys();
        TrayService::Selection().Click(entry_.Id, IsDown(Qt::ShiftModifier), IsDown(Qt::ControlModifier));
    });
    // Opens this entry alone, whatever else is selected.
    OnDoubleTap([this](TapArgs& args) {
        args.Handled = true;
        TrayService::Open({entry_});
    });
    OnRightTap([this](TapArgs& args) {
        args.Handled = true;
        ShowMenu(args.PositionIn(*this));
    });

    // Uses the badge and the check mark, so it must come after both have been created.
    ApplySelection();
    // Asks for twice the box's side, 88 for a box of 44, which is enough for a display scale of
    // 200%.
    TrayService::LoadThumbnail(entry_.Path, image, glyph, int(size.Box * 2));
}

// Has to be called again when the selection changes, because the tile does not subscribe to it.
void TrayFileTile::ApplySelection()
{
    const TraySelection& selection = TrayService::Selection();
    const bool selected = selection.IsSelected(entry_.Id);
    // Three states: no badge while nothing is being selected, an empty dark circle on tiles left
    // out of a selection, and an accent circle with a check mark on selected ones.
    selectionBadge_->SetCollapsed(!selected && !selection.IsSelecting());
    selectionBadge_->Background(selected ? Brush(Accent) : Brush(QColor(0, 0, 0, 199)))
        .Outline(Visuals::White(selected ? 0.9 : 0.68), 0.8);
    check_->SetCollapsed(!selected);
}

void TrayFileTile::OnPressed(PointerArgs& args)
{
    // A missing file sets no press point, so OnMoved cannot start a drag for it.
    if (args.Buttons.testFlag(Qt::LeftButton) && entry_.IsAvailable) {
        pressedAt_ = args.Position;
        // The pointer may leave the tile before it has moved far enough to start the drag.
        CapturePointer();
    }
}

void TrayFileTile::OnMoved(PointerArgs& args)
{
    if (!pressedAt_ || !args.Buttons.testFlag(Qt::LeftButton))
        return;
    // Adds the horizontal and vertical ways: with a distance of 10, a move of 6 and 3 is still a
    // click, and 6 and 4 starts the drag.
    if ((args.Position - *pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the drag starts, since the drag may take the release event and further moves
    // must not start a second one.
    pressedAt_.reset();
    args.Handled = true;
    StartDrag();
}

// Changes the live tile for a moment, paints it from the scene and changes it back. A tile without
// a scene or an area gives a null image.
QImage TrayFileTile::DragImage(int further)
{
    countText_->SetText("+" + QString::number(further));
    countBadge_->SetCollapsed(false);
    removeButton_->SetCollapsed(true);
    // The badge was collapsed until now and gets its place only from a layout pass.
    if (ElementTree* tree = Tree())
        tree->UpdateLayout();
    QImage image;
    const QRectF bounds = sceneBoundingRect();
    if (bounds.width() >= 1 && bounds.height() >= 1 && scene()) {
        const ElementView* view = ElementView::Of(*this);
        const double ratio = view ? view->devicePixelRatioF() : 1;
        // Sized in device pixels while painting stays in logical units: 64 by 80 at a ratio of 1.5
        // makes an image of 96 by 120.
        image = QImage((bounds.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        // A new QImage holds undefined pixels until it is filled.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        scene()->render(&painter, QRectF(QPointF(), bounds.size()), bounds);
    }
    // Undone for a null image too, or the tile would go on showing the count.
    countBadge_->SetCollapsed(true);
    removeButton_->SetCollapsed(false);
    return image;
}

// Drags the files that the selection names for this tile. Nothing starts when no item is left to
// hand over or the tile is in no view.
void TrayFileTile::StartDrag()
{
    QStringList paths;
    for (const TrayEntry& entry : TrayService::Selection().DragFiles(entry_.Id))
        paths << entry.Path;
    const QStringList items = TrayService::StorageItems(paths);
    ElementView* view = ElementView::Of(*this);
    if (items.isEmpty() || !view)
        return;
    // The capture taken on the press must go before the drag takes over the pointer.
    ReleasePointerCapture();
    QImage image;
    // The badge counts the files beyond this one: three files show "+2". A single file keeps a
    // null picture.
    if (paths.size() > 1) {
        try {
            image = DragImage(int(paths.size()) - 1);
        } catch (const std::exception& error) {
            // A failed picture costs just the badge; the drag goes on.
            Log::Info("tray: no drag badge: {0}", error.what());
        }
    }
    // The callback owns copies of the paths, because the tile may have left the tray by the time
    // the drop ends.
    TrayService::DragOut(*view, host_,
                         {.Items = items,
                          .Picture = image,
                          .Actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                          .Finished = [paths, path = entry_.Path](Qt::DropAction action) {
                              FinishExport(paths, path, action);
                          }});
}

void TrayFileTile::ShowMenu(QPointF point)
{
    // Missing files are left out of the actions. Whether those actions are enabled depends on the
    // clicked tile alone.
    std::vector<TrayEntry> files;
    for (const TrayEntry& entry : TrayService::Selection().ContextFiles(entry_.Id))
        if (entry.IsAvailable)
            files.push_back(entry);
    const bool available = entry_.IsAvailable;
    auto* menu = new MenuFlyout(this);
    const auto add = [&](const char* key, std::function<void()> action, bool enabled) {
        menu->Add(Strings::Get(key), std::move(action)).Enabled(enabled);
    };
    // The remove action uses this copy, so it still works when the tile is deleted while the menu
    // is open.
    const TrayEntry entry = entry_;
    IVorleHost* host = &host_;
    add(
        "TrayCopy", [files] { TrayService::Copy(files); }, available);
    menu->AddSeparator();
    add(
        "TrayOpen", [files] { TrayService::Open(files); }, available);
    add(
        "TrayShowInExplorer", [files] { TrayService::Reveal(files); }, available);
    menu->AddSeparator();
    // Becomes null when the tile is destroyed, and choosing the rename item then does nothing.
    QPointer<TrayFileTile> self(this);
    add(
        "TrayRename",
        [self] {
            if (self)
                self->ShowRename();
        },
        true);
    // Stays enabled for a missing file, so its entry can still be cleared. The pointer is to the
    // lambda's own copy and holds for the call.
    add(
        "TrayRemove", [entry] { TrayService::RemoveSelected(&entry); }, true);
    add(
        "TrayShare",
        [host, files] {
            QStringList paths;
            for (const TrayEntry& file : files)
                paths << file.Path;
            TrayService::Share(host->Hwnd(), paths, std::nullopt);
        },
        available);
    host_.ShowMenu(*menu, *this, point);
}

void TrayFileTile::ShowRename()
{
    auto* flyout = new Flyout(this);
    auto& box = flyout->SetContent<TextBox>().Text(entry_.Name);
    box.SetWidth(220);
    box.SetFontSize(13);
    box.SetAccessibleName(Strings::Get("TrayRename"));
    // Shared by the key presses: a second Enter while the flyout closes does not rename again, and
    // Escape blocks a later Enter. Closing the flyout in another way changes nothing, since only
    // Enter calls Rename.
    auto committed = std::make_shared<bool>(false);
    // The entry is renamed by its id, so the tile need not exist any more when Enter is pressed.
    const Guid id = entry_.Id;
    QPointer<TextBox> field(&box);
    box.OnPreviewKeyDown([flyout, committed, id, field](KeyArgs& args) {
        if (args.Key == Qt::Key_Return || args.Key == Qt::Key_Enter) {
            args.Handled = true;
            if (!*committed && field) {
                *committed = true;
                TrayService::Store().Rename(id, field->Text());
            }
            flyout->Hide();
        } else if (args.Key == Qt::Key_Escape) {
            args.Handled = true;
            *committed = true;
            flyout->Hide();
        }
    });
    // Keeps the overlay open while the name is typed; the Closed handler takes this back.
    host_.SetKeepOpen(true);
    host_.ApplyLock();
    // The host interface is held as a plain pointer, so this guard tells the Closed handler
    // whether the window still exists.
    QPointer<QObject> window(dynamic_cast<QObject*>(&host_));
    IVorleHost* host = &host_;
    const QString name = entry_.Name;
    flyout->Opened.Add(*flyout, [host, field, name] {
        // The window needs the keyboard before the field's focus can bring it any keys.
        host->FocusKeyboard();
        if (!field)
            return;
        field->Focus();
        // Selects the name without its extension: "report.final.pdf" selects the 12 characters of
        // "report.final". A name such as ".env", or one without a dot, is selected whole.
        const qsizetype dot = name.lastIndexOf('.');
        field->Select(0, int(dot > 0 ? dot : name.size()));
    });
    flyout->Closed.Add(*flyout, [window, host, flyout] {
        if (window) {
            host->SetKeepOpen(false);
            host->ApplyLock();
        }
        // This runs inside the flyout's own Closed notification, so the deletion waits for the
        // event loop.
        flyout->deleteLater();
    });
    // Shown last, so the handlers for Opened and Closed are in place before either can fire.
    host_.ShowFlyout(*flyout, *this, std::nullopt);
}

} // namespace VorleQuib
