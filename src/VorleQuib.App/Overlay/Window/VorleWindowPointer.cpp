// The overlay window's pointer poll, presses, Escape, foreground and context menu.

#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Overlay/IClosedLayer.h"
#include "VorleQuib.App/Overlay/Window/VorleWindow.h"
#include "VorleQuib.Core/Basics/Errors.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Basics/Strings.h"
#include "VorleQuib.Core/Diagnostics/FrameTrace.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Platform/Window/NativeWindow.h"
#include "VorleQuib.Ui/Controls/TextBox.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Popups/MenuFlyout.h"
#include "VorleQuib.Ui/TopLevel/ElementWindow.h"

namespace VorleQuib {
namespace {

// Turns the pointer, mouse buttons and Escape into calls on the controller, and moves the
// foreground between this window and the one used before. StartPointerTracking samples at once and
// runs the timer while the controller needs it; PollPointer lets press_ choose the action. The
// press handlers and the poll share pressPending_, so a press ends even if its release event is
// lost. An open menu suspends polling through menuOpen_, and its Closed handler resumes it.
bool IsInside(const Element* element, const Element* ancestor)
{
    for (; element; element = element->Parent()) {
        if (element == ancestor)
            return true;
    }
    return false;
}

} // namespace

void VorleWindow::StartPointerTracking()
{
    if (menuOpen_ || shutDown_)
        return;
    // A click from before the poll began is no news to it.
    if (!pollTimer_.isActive())
        Desktop::TakeMouseButtonPress();
    // The first sample does not wait for the timer. Whether the timer is needed is asked
    // afterwards, since the sample may have changed the controller's state.
    PollPointer();
    if (controller_->NeedsPointerTracking() && !pollTimer_.isActive())
        pollTimer_.start();
}

bool VorleWindow::CursorOverShape()
{
    // With a backdrop set, any cursor position counts as over the shape.
    if (backdrop_)
        return true;
    const PixelPoint cursor = Desktop::CursorPosition();
    const PixelRect bounds = native_->Bounds();
    // Screen pixels become DIP from the window's corner: a cursor at 1000 with the window at 400
    // and a scale of 1.5 gives 400.
    const double x = (cursor.X - bounds.Left) / ScaleFactor();
    const double y = (cursor.Y - bounds.Top) / ScaleFactor();
    return morph_.Over(Area().Inside(x, y), x, y);
}

void VorleWindow::PollPointer()
{
    FrameTrace::Write("poll", 0);
    if (menuOpen_ || shutDown_)
        return;
    // Sampled before the preview check, so that an Escape tap during a preview is used up there
    // and does not close a panel later.
    const bool escape = EscapeClosesVorle();
    const bool over = CursorOverShape();
    if (preview_)
        return;
    const bool pressed = Desktop::TakeMouseButtonPress();
    const bool down = Desktop::IsMouseButtonDown();
    // The flag is kept while a button is down, so press_ sees it until the release.
    if (!down)
        dragChanged_ = false;
    // A press on the closed shape whose release never reached the window (the system gave it elsewhere)
    // ends when the poll sees the buttons up.
    if (!down && pressPending_) {
        pressPending_ = false;
        root_->ReleasePointerCapture();
        controller_->PointerReleased(over);
    }
    // Read after the pending release above, which may have changed the mode.
    const bool open = controller_->Mode() != VorleMode::Closed;
    const PollAction action = press_.Decide({.Open = open,
                                             .Over = over,
                                             .ButtonDown = down,
                                             .Pressed = pressed,
                                             .Escape = escape,
                                             .PopupOpen = open && PopupOpen(),
                                             .Active = active_,
                                             .Backdrop = !backdrop_.isNull(),
                                             .DragInProgress = dragInProgress_,
                                             .DragChanged = dragChanged_});
    switch (action) {
    // Reports the pointer as over whatever the hit test found, and returns before the timer could
    // be stopped.
    case PollAction::HoldHovered: controller_->UpdatePointer(true, Seconds(Now())); return;
    case PollAction::Close: controller_->Close(); break;
    case PollAction::UpdatePointer: controller_->UpdatePointer(over, Seconds(Now())); break;
    }
    // The mode is read again because the action above may have opened or closed the panel.
    if (closedLayer_)
        closedLayer_->SetHovered(controller_->IsHovered() && controller_->Mode() == VorleMode::Closed);
    if (!controller_->NeedsPointerTracking())
        pollTimer_.stop();
}

// A stored tap counts as a pressed key in the first sample that finds the key up. The focus check
// is passed as a callback, so the tree is walked only if Sample asks.
bool VorleWindow::EscapeClosesVorle()
{
    // A tap shorter than the poll's interval is seen through the key event of the window that has the keyboard.
    const bool down = Desktop::IsKeyDown(Desktop::Key::Escape) || std::exchange(escapeTapped_, false);
    return escape_.Sample(down, [this] { return TextFieldHasFocus(); });
}

void VorleWindow::OnPreviewKeyDown(KeyArgs& args)
{
    // Holding the key counts as one tap.
    if (args.Key != Qt::Key_Escape || args.IsAutoRepeat)
        return;
    escapeTapped_ = true;
    StartPointerTracking();
}

bool VorleWindow::TextFieldHasFocus() const
{
    const Element* focused = window_->Tree().FocusedElement();
    if (!focused)
        return false;
    // A text box's editor is an element inside it; the box keeps Escape for itself.
    for (const Element* element = focused; element; element = element->Parent()) {
        if (dynamic_cast<const TextBoxBase*>(element))
            return true;
    }
    // A keeper that has been destroyed reads as null and is skipped.
    for (const QPointer<Element>& keeper : escapeKeepers_) {
        if (keeper && IsInside(focused, keeper.data()))
            return true;
    }
    return false;
}

void VorleWindow::OnPointerPressed(PointerArgs& args)
{
    // Presses while open are left to the poll.
    if (controller_->Mode() != VorleMode::Closed || args.Button != Qt::LeftButton || !CursorOverShape())
        return;
    // The layer handles clicks on itself when it claims them; a press elsewhere on the shape still
    // goes to the controller.
    if (closedLayer_ && closedLayer_->ClaimsClick() && IsInside(args.Source, closedLayer_))
        return;
    // Capture brings the release here even if the cursor has left the shape by then.
    root_->CapturePointer();
    pressPending_ = true;
    controller_->PointerPressed();
}

void VorleWindow::OnPointerReleased(PointerArgs&)
{
    // Cleared before the controller is told, so that a poll started by that call does not report
    // the same release again.
    pressPending_ = false;
    root_->ReleasePointerCapture();
    controller_->PointerReleased(CursorOverShape());
}

void VorleWindow::TakeForeground()
{
    const Desktop::WindowHandle foreground = Desktop::ForegroundWindow();
    // When this window already has the foreground, as when the menu opens over an active panel,
    // the remembered window must not be replaced by our own.
    if (foreground != Hwnd())
        previousForeground_ = foreground;
    native_->TakeForeground();
}

void VorleWindow::GiveBackForeground()
{
    // If the user has moved on to another window, the foreground is not pulled away from it.
    if (Desktop::ForegroundWindow() != Hwnd())
        return;
    // The exchange hands the foreground back only once for each time it was remembered.
    const Desktop::WindowHandle previous = std::exchange(previousForeground_, 0);
    if (previous != 0 && previous != Hwnd() && Desktop::CanTakeForeground(previous))
        Desktop::RestoreAndFocus(previous);
}

void VorleWindow::UpdateActivation()
{
    const bool open = controller_->Mode() != VorleMode::Closed;
    // With the menu open, its Closed handler gives the foreground back instead.
    if (!open && !menuOpen_)
        GiveBackForeground();
    native_->SetFocusable(open);
    // A preview (the appearance page's sliders) never takes the keyboard from the settings window, however many
    // steps republish the target while it shows.
    if (open && !active_ && activateOnOpen_ && !preview_)
        TakeForeground();
}

void VorleWindow::BuildMenu(std::function<void()> openSettings, std::function<void()> quit)
{
    menu_ = std::make_unique<MenuFlyout>();
    menu_->Add(Strings::Get(QStringLiteral("OpenSettings")), std::move(openSettings));
    menu_->AddSeparator();
    menu_->Add(Strings::Get(QStringLiteral("QuitVorleQuib")), std::move(quit));
    // Two entries and a separator. AddFeatureMenuItems removes items down to this count, so it
    // must match what is added above.
    fixedItemCount_ = 3;
    menu_->Closed.Add(*this, [this] {
        // Must come first, because StartPointerTracking returns while menuOpen_ is set.
        menuOpen_ = false;
        if (controller_->Mode() == VorleMode::Closed)
            GiveBackForeground();
        StartPointerTracking();
    });
}

void VorleWindow::OnRightTapped(TapArgs& args)
{
    if (!menu_ || !CursorOverShape())
        return;
    AddFeatureMenuItems();
    // Set before the menu shows, so that no poll acts on the pointer or Escape meanwhile.
    menuOpen_ = true;
    // While closed the window is not focusable, so this has to precede TakeForeground.
    native_->SetFocusable(true);
    TakeForeground();
    // A menu that did not show cannot be relied on to raise Closed, so the pause is undone here.
    if (!menu_->ShowAt(*root_, args.Position)) {
        menuOpen_ = false;
        StartPointerTracking();
    }
}

void VorleWindow::AddFeatureMenuItems()
{
    // Feature items stand ahead of the fixed ones. With two of them and their separator the menu
    // holds 6 items, and three removals at index 0 leave the fixed 3.
    while (menu_->Count() > fixedItemCount_)
        menu_->RemoveAt(0);
    if (!FeatureRegistry::IsInitialized())
        return;
    int index = 0;
    for (const auto& provide : FeatureRegistry::Host().MenuItems) {
        try {
            if (auto item = provide(*this)) {
                menu_->Insert(index, item->Text) = std::move(*item);
                // Advances only for an item that was added, which keeps the providers' order
                // without gaps.
                ++index;
            }
        } catch (...) {
            Log::Info("menu item failed: {0}", CurrentMessage());
        }
    }
    // Divides the feature items from the fixed ones, and is left out when there are none.
    if (index > 0)
        menu_->InsertSeparator(index);
}

} // namespace VorleQuib
