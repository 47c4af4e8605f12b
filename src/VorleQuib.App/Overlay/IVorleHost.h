#pragma once

#include "VorleQuib.Platform/Window/PixelRect.h"

#include <QPointF>
#include <QRegion>

#include <cstdint>
#include <memory>
#include <optional>

namespace VorleQuib {

class Element;
class Flyout;
class MenuFlyout;
class VorleController;

} // namespace VorleQuib

class QWidget;

namespace VorleQuib {

/// Keeps the open panel from closing while it lives, together with every other hold of the window.
class OpenHold {
public:
    virtual ~OpenHold() = default;
    /// Also done when the hold is destroyed. Releasing twice, or after the panel closed, does nothing.
    virtual void Release() = 0;
};

/// The display an overlay window stands on.
struct VorleDisplay {
    /// Effective DPI / 96.
    double Scale = 1;
    /// The display's outer bounds.
    PixelRect Bounds;
};

/// The overlay window of one display, as features see it. Everything runs on the UI thread.
class IVorleHost {
public:
    virtual ~IVorleHost() = default;

    virtual VorleController& Controller() = 0;
    /// The native window, as Desktop::WindowHandle names it.
    virtual std::uintptr_t Hwnd() const = 0;
    virtual VorleDisplay Display() const = 0;
    /// Covers the whole display with `backdrop` under everything and `overlay` above it, or gives the display
    /// back with nothing. The same pair again does nothing; no backdrop keeps no overlay.
    virtual void SetBackdrop(Element* backdrop, Element* overlay) = 0;
    /// Takes effect once the panel is open; closing the panel ends every hold.
    virtual std::unique_ptr<OpenHold> HoldOpen() = 0;
    virtual bool DragInProgress() const = 0;
    /// Holds the panel open while true.
    virtual void SetDragInProgress(bool value) = 0;
    /// A feature keeps the open panel from closing; call ApplyLock after setting it.
    virtual void SetKeepOpen(bool value) = 0;
    virtual void ApplyLock() = 0;
    /// Lets the window take the keyboard while the panel is open, or while the closed layer wants it.
    virtual void FocusKeyboard() = 0;
    /// Gives the keyboard back when the panel is closed and no menu is open.
    virtual void ReleaseKeyboard() = 0;
    /// Where the window takes clicks now, in the screen's pixels: far less than its rectangle, which spans the
    /// display's width. Nothing when it cannot tell.
    virtual std::optional<QRegion> InputRegion() const { return std::nullopt; }
    virtual void ShowMenu(MenuFlyout& menu, Element& target, QPointF point) = 0;
    /// Holds the panel open and keeps the keyboard while the flyout shows, at `point` in the target's
    /// coordinates or, without one, beside the target.
    virtual void ShowFlyout(Flyout& flyout, Element& target, std::optional<QPointF> point) = 0;
    virtual void UpdateDock() = 0;
    /// A feature that acted on Escape marks it consumed, so that the window does not close the panel for it.
    virtual void SetEscapeSwallowed() = 0;
    /// While the focus lies on `element` or inside it, Escape is its own, as in a text box, and does not close
    /// the panel: a terminal, an editor. Holds as long as the element lives.
    virtual void KeepsEscape(Element& element) = 0;
    /// The window's widget, which takes the drags of other programs; nothing for a host without one.
    virtual QWidget* Surface() { return nullptr; }
};

} // namespace VorleQuib
