#pragma once

#include "VorleQuib.Platform/Window/Desktop.h"

#include <QRegion>

#include <cstdint>
#include <functional>
#include <memory>

class QWindow;

namespace VorleQuib {

/// The native side of a top-level window that Qt made: what the overlay needs of it that Qt can only give by
/// re-creating the window. Rectangles are in physical pixels, relative to the window's top-left corner unless
/// said otherwise. Use it on the UI thread, while the window exists.
class NativeWindow {
public:
    /// The native window of `window`, which this creates when Qt has not yet. Null when the system offers none
    /// (no display).
    static std::unique_ptr<NativeWindow> Attach(QWindow& window);

    virtual ~NativeWindow() = default;

    Desktop::WindowHandle Handle() const { return handle_; }

    /// Topmost above other windows, out of the task bar and the window switcher, on every virtual desktop, and
    /// not focusable. Call it once, before the window is first shown.
    virtual void MakeOverlay() = 0;

    /// Whether a click may give the window the keyboard; changed without re-creating the window. The closed
    /// overlay is not focusable, so clicking it leaves the keyboard with the user's application.
    virtual void SetFocusable(bool focusable) = 0;

    /// Back to the top of the topmost windows, without moving or activating it.
    virtual void BringToTopmost() = 0;

    /// The area that takes clicks: the union of the non-empty rectangles among the three, with `a` always taken
    /// even when empty. Clicks elsewhere reach the windows below. On Windows this is the visible area as well.
    virtual void SetRegion(const PixelRect& a, const PixelRect& b = {}, const PixelRect& c = {}) = 0;

    /// The window's painted outline. Where translucent pixels cannot be shown (X11 without a compositor) the
    /// window is cut to it, and follows the compositor's coming and going; elsewhere this does nothing.
    virtual void SetOutline(const QRegion& outline) = 0;

    /// Makes the window focusable and the foreground window, with the keyboard. False when the system refused.
    virtual bool TakeForeground() = 0;

    /// Told the number and first parameter of every message the system sends the window, before it is handled;
    /// systems without window messages never call it.
    virtual void ObserveMessages(std::function<void(std::uint32_t message, std::intptr_t word)> observer) = 0;

    /// The window's rectangle on the virtual screen.
    virtual PixelRect Bounds() const = 0;

protected:
    explicit NativeWindow(Desktop::WindowHandle handle) : handle_(handle) {}

private:
    Desktop::WindowHandle handle_;
};

} // namespace VorleQuib
