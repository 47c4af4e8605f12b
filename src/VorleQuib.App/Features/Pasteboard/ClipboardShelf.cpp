/*
 * Shows the clipboard history in a frameless translucent window along the bottom edge of a display
 * and decides when it goes away. Showing places and springs in one reused window, and its content
 * is rebuilt when the display width differs; hiding springs it out and leaves a timer to take the
 * window off the screen. While open, a 50 ms poll watches the mouse and Escape, and an event
 * filter watches for lost activation. Both leave the shelf alone while locked_ is set, which
 * happens around menus and flyouts and at the panel's request.
 */
#include "VorleQuib.App/Features/Pasteboard/ClipboardShelf.h"

#include "VorleQuib.App/Features/Pasteboard/ClipboardPanel.h"
#include "VorleQuib.App/Features/Pasteboard/ClipboardService.h"
#include "VorleQuib.App/Host/FeatureRegistry.h"
#include "VorleQuib.App/Kit/Visuals.h"
#include "VorleQuib.App/Overlay/IVorleHost.h"
#include "VorleQuib.Core/Basics/Log.h"
#include "VorleQuib.Core/Overlay/VorleController.h"
#include "VorleQuib.Core/Overlay/VorleMode.h"
#include "VorleQuib.Core/Overlay/VorleSprings.h"
#include "VorleQuib.Core/Settings/GeneralSettings.h"
#include "VorleQuib.Core/Settings/SettingsStore.h"
#include "VorleQuib.Platform/Window/Desktop.h"
#include "VorleQuib.Ui/Animation/Animator.h"
#include "VorleQuib.Ui/Layout/Border.h"
#include "VorleQuib.Ui/Layout/Grid.h"
#include "VorleQuib.Ui/Popups/Flyout.h"
#include "VorleQuib.Ui/TopLevel/ElementWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QRegion>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace VorleQuib {

ClipboardShelf& ClipboardShelf::Instance()
{
    // Allocated once and not deleted, so the window does not go with a static destructor at exit;
    // Shutdown has to remove it.
    static ClipboardShelf* shelf = new ClipboardShelf();
    return *shelf;
}

namespace {

/// The display under the point, or the nearest one when the point lies between displays.
QScreen* DisplayNearest(QPoint point)
{
    QScreen* nearest = nullptr;
    qint64 best = std::numeric_limits<qint64>::max();
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect bounds = screen->geometry();
        // Distance from the point to the display on one axis, zero between its edges. For a
        // display spanning x 0 to 1919, a point at x 2000 is 81 away and a point at x 500 is 0
        // away. The squares below are summed in 64 bits.
        const qint64 dx = std::max({bounds.left() - point.x(), point.x() - bounds.right(), 0});
        const qint64 dy = std::max({bounds.top() - point.y(), point.y() - bounds.bottom(), 0});
        // The strict comparison lets the first listed display win a tie.
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = screen;
        }
    }
    // Still null when there are no displays, which Toggle checks for.
    return nearest;
}

} // namespace

void ClipboardShelf::Toggle()
{
    QScreen* screen = DisplayNearest(QCursor::pos());
    if (!screen)
        return;
    // An open shelf on a different display is not hidden but moved to the one under the pointer.
    if (visible_ && display_ == screen->name())
        Hide();
    else
        Show(screen);
}

void ClipboardShelf::Show(QScreen* screen)
{
    const Stopwatch watch;
    try {
        ShowCore(screen);
        // ShowCore can return without showing, for instance when the settings do not choose the
        // bottom shelf, so success is read from visible_.
        if (visible_)
            Log::Info("clipboard: shelf shown in {0} ms, foreground {1}",
                      std::llround(watch.Elapsed().count() * 1000), OwnsForeground() ? "yes" : "no");
    } catch (const std::exception& error) {
        Log::Info("clipboard: the shelf could not be shown after {0} ms: {1}",
                  std::llround(watch.Elapsed().count() * 1000), QString::fromUtf8(error.what()));
        // The exception may have come after visible_ was set, so the hidden state is restored by
        // hand and the window goes without the closing animation.
        visible_ = locked_ = false;
        if (watchTimer_)
            watchTimer_->stop();
        if (window_)
            window_->hide();
    }
}

void ClipboardShelf::ShowCore(QScreen* screen)
{
    const ClipboardSettings settings = ClipboardService::Instance().Settings();
    if (!settings.ShowsBottomShelf() || !screen)
        return;
    // Reopening within the 500 ms after a close must not let the earlier hide run.
    if (hideTimer_)
        hideTimer_->stop();
    const QRect bounds = screen->geometry();
    cardHeight_ = ClipboardLayout::ShelfHeight(settings);
    const int height = int(std::ceil(cardHeight_ + ExtraHeight));
    // QRect::bottom() is the last row inside the display, hence the + 1. With a card of 300 on a
    // display of rows 0 to 1079, the height is 328 and the top is 1080 - 328 = 752.
    const QRect rectangle(bounds.left(), bounds.bottom() + 1 - height, bounds.width(), height);
    if (!window_) {
        window_ = new ElementWindow({.Translucent = true, .Frameless = true, .Topmost = true, .Tool = true});
        window_->setWindowTitle(QStringLiteral("VorleQuib Clipboard"));
        window_->installEventFilter(this);
        root_ = &window_->SetContent<Grid>();
        root_->Background(Visuals::Clear);
        root_->KeyDown.Add([this](KeyArgs& args) {
            if (args.Key == Qt::Key_Escape) {
                args.Handled = true;
                Hide();
            }
        });
    }
    window_->setGeometry(rectangle);
    // The panel receives the display width when it is created, so a different width needs a new
    // panel; the height alone is adjusted below without one.
    if (!panel_ || std::abs(double(bounds.width()) - builtWidth_) > 0.5)
        BuildContent(bounds.width());
    display_ = screen->name();
    // The card size may have changed since the content was built.
    card_->Height(cardHeight_);
    // The strip above the card is neither drawn nor clickable.
    const int cut = int(std::floor(ExtraHeight));
    window_->setMask(QRegion(0, cut, rectangle.width(), rectangle.height() - cut));
    // Moving an open shelf to a display of the same width keeps the state of its panel.
    if (!visible_)
        panel_->Reset();
    // Set ahead of the focus calls below, because FocusKeyboard, which the panel can reach through
    // its host, does nothing while this is false.
    visible_ = true;
    window_->show();
    window_->raise();
    window_->activateWindow();
    Animate(true);
    if (settings.FocusSearchOnOpen)
        panel_->FocusSearch();
    else
        root_->Focus();
    if (!watchTimer_) {
        watchTimer_ = new QTimer(this);
        watchTimer_->setInterval(50);
        connect(watchTimer_, &QTimer::timeout, this, &ClipboardShelf::Watch);
    }
    // Each showing starts disarmed, so that a mouse button or Escape still held from before does
    // not close the shelf at once.
    armed_ = false;
    watchTimer_->start();
}

void ClipboardShelf::BuildContent(double width)
{
    builtWidth_ = width;
    root_->Clear();
    auto& card = root_->Add<Border>();
    card_ = &card;
    card.VAlign(VerticalAlignment::Bottom);
    card.Height(cardHeight_)
        .CornerRadius({24, 24, 0, 0})
        .Background(QColor(0, 0, 0, 245))
        .Outline(Visuals::White(0.10), {1, 1, 1, 0});
    ClipboardPanelHost host;
    host.Placement = ClipboardLocation::Bottom;
    host.ScreenWidth = width;
    host.SetLocked = [this](bool locked) { SetLocked(locked); };
    host.FocusKeyboard = [this] { FocusKeyboard(); };
    host.OnCopy = [this] { DidCopy(); };
    host.ShowMenu = [this](MenuFlyout& menu, Element& anchor, QPointF point) { ShowMenu(menu, anchor, point); };
    host.ShowFlyout = [this](Flyout& flyout, Element& anchor) { ShowFlyout(flyout, anchor); };
    panel_ = &root_->Add<ClipboardPanel>(std::move(host));
    panel_->SetVerticalAlignment(VerticalAlignment::Bottom);
    // The new content has not been given its starting opacity and scale; the next Animate does
    // that.
    initialized_ = false;
}

void ClipboardShelf::Animate(bool open)
{
    if (!window_ || !root_)
        return;
    // Without an initialized registry there is no store to read, and the motion comes from default
    // settings.
    SettingsStore* store = FeatureRegistry::IsInitialized() ? &FeatureRegistry::Host().Settings : nullptr;
    const GeneralSettings general =
        store ? store->Get<GeneralSettings>(QStringLiteral("generalSettings")) : GeneralSettings{};
    const bool animations = Desktop::AnimationsEnabled();
    const Motion motion =
        open ? VorleSprings::Open(general, !animations) : VorleSprings::Close(general, !animations);
    // Scales around the middle of the bottom edge, so the card seems to grow out of the screen
    // border. For a width of 1920 and a card of 300 the center is (960, 328).
    root_->SetCenterPoint(QPointF(builtWidth_ / 2, cardHeight_ + ExtraHeight));
    // Starting values are set once per built content. Later calls spring from wherever the values
    // are, so reopening during a close does not jump.
    if (!initialized_) {
        initialized_ = true;
        Animator::Set(*root_, Animator::Property::Opacity, 0);
        Animator::Set(*root_, Animator::Property::Scale, animations ? 0.94 : 1);
    }
    Animator::Spring(*root_, Animator::Property::Opacity, open ? 1 : 0, motion);
    if (animations)
        Animator::Spring(*root_, Animator::Property::Scale, open ? 1 : 0.94, motion);
}

void ClipboardShelf::Hide()
{
    if (!visible_ || !window_)
        return;
    // The state changes at once although the window stays up for the animation, so a Toggle during
    // the fade opens the shelf again.
    visible_ = locked_ = false;
    if (watchTimer_)
        watchTimer_->stop();
    Animate(false);
    if (!hideTimer_) {
        hideTimer_ = new QTimer(this);
        hideTimer_->setSingleShot(true);
        connect(hideTimer_, &QTimer::timeout, this, [this] {
            // Asked again at the timeout, since the shelf may be open once more by then.
            if (!visible_ && window_)
                window_->hide();
        });
    }
    hideTimer_->start(500);
}

bool ClipboardShelf::OwnsForeground() const
{
    // QGuiApplication::focusWindow() is non-null when a window of this program has the focus,
    // whichever one it is.
    return IsForeground() || (window_ && QGuiApplication::focusWindow() != nullptr);
}

bool ClipboardShelf::IsForeground() const
{
    // Either answer is enough: the platform's foreground handle or Qt's own focus window.
    return window_ && (Desktop::ForegroundWindow() == Desktop::WindowHandle(window_->winId()) ||
                       QGuiApplication::focusWindow() == window_->windowHandle());
}

void ClipboardShelf::Watch()
{
    if (!visible_ || !window_) {
        watchTimer_->stop();
        return;
    }
    const bool mouse = Desktop::IsMouseButtonDown();
    const bool escape = Desktop::IsKeyDown(Desktop::Key::Escape);
    // Input counts after one tick has seen both the mouse button and Escape released.
    if (!armed_) {
        armed_ = !mouse && !escape;
        return;
    }
    if (locked_)
        return;
    const bool owns = OwnsForeground();
    // With the focus in this program, Escape arrives as a key event at the root element; the poll
    // covers the case where it does not.
    if (escape && !owns) {
        Hide();
        return;
    }
    QRect visible = window_->geometry();
    // Moves the top edge alone, so a click in the clear strip of 28 above the card counts as
    // outside.
    visible.setTop(visible.top() + int(std::floor(ExtraHeight)));
    if (mouse && !visible.contains(QCursor::pos()) && !owns)
        Hide();
}

bool ClipboardShelf::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: the window is still filtered while its destructor runs (its children leave it), and the
    // comparison would then cast a window that is no longer one.
    if (event->type() == QEvent::WindowDeactivate && watched == window_ && visible_ && !locked_) {
        // Another window took the activation, the overlay or the settings window of this program as much as
        // another program's (the menus and flyouts of the shelf lock it first). Decided a moment later, since a
        // window manager may hand the activation back at once.
        QTimer::singleShot(0, this, [this] {
            if (visible_ && !locked_ && !IsForeground())
                Hide();
        });
    }
    return false;
}

void ClipboardShelf::SetLocked(bool locked)
{
    locked_ = locked;
    if (!locked && visible_) {
        // Deferred because the focus may return to the shelf just after a menu closes. The lock is
        // asked for again, as another one may have been taken meanwhile.
        QTimer::singleShot(0, this, [this] {
            if (visible_ && !locked_ && window_ && !OwnsForeground())
                Hide();
        });
    }
}

void ClipboardShelf::FocusKeyboard()
{
    if (window_ && visible_) {
        window_->raise();
        window_->activateWindow();
    }
}

void ClipboardShelf::DidCopy()
{
    if (!ClipboardService::Instance().Settings().HideAfterCopy)
        return;
    QTimer::singleShot(350, this, [this] { Hide(); });
}

void ClipboardShelf::ShowMenu(MenuFlyout& menu, Element& anchor, QPointF point)
{
    menu.Closed.Add([this] { SetLocked(false); });
    // The lock must come before the menu appears; otherwise the deactivation it can cause would
    // close the shelf under it.
    SetLocked(true);
    menu.ShowAt(anchor, point);
}

void ClipboardShelf::ShowFlyout(Flyout& flyout, Element& anchor)
{
    flyout.Closed.Add([this] { SetLocked(false); });
    SetLocked(true);
    // The shelf is raised and activated before the flyout opens on it.
    FocusKeyboard();
    flyout.ShowAt(anchor);
}

void ClipboardShelf::SettingsChanged()
{
    if (visible_ && !ClipboardService::Instance().Settings().ShowsBottomShelf())
        Hide();
}

void ClipboardShelf::Shutdown()
{
    if (hideTimer_)
        hideTimer_->stop();
    if (watchTimer_)
        watchTimer_->stop();
    // The window's own teardown still sends it events; by then it is no longer a whole ElementWindow, which
    // the filter's look at window_ would take it for.
    if (window_)
        window_->removeEventFilter(this);
    // The QPointer turns null with the deletion, so a later ShowCore would create a new window.
    delete window_.data();
    // A null panel_ makes ShowCore build content again, and a null root_ makes Animate return
    // early.
    panel_ = nullptr;
    root_ = nullptr;
    visible_ = false;
}

} // namespace VorleQuib
