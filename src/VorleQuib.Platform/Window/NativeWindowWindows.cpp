#include "VorleQuib.Platform/Window/NativeWindow.h"

#include "VorleQuib.Platform/Window/Windows/Win32.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QHash>
#include <QWindow>

namespace VorleQuib {
namespace {

using MessageObserver = std::function<void(std::uint32_t, std::intptr_t)>;

/// The observers of the overlay windows' messages. UI thread only.
QHash<HWND, MessageObserver>& Observers()
{
    static QHash<HWND, MessageObserver> observers;
    return observers;
}

/// Overlay windows never take activation from a click while they are not focusable. The style alone says so;
/// answering the mouse-activation message as well keeps the framework from activating the window on a press.
class NoActivationFilter final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override
    {
        const MSG& msg = *static_cast<const MSG*>(message);
        // The window procedure's pass sees sent and posted messages alike, and each once.
        if (type == "windows_generic_MSG") {
            if (const auto found = Observers().constFind(msg.hwnd); found != Observers().constEnd() && *found)
                (*found)(msg.message, std::intptr_t(msg.wParam));
        }
        if (msg.message != WM_MOUSEACTIVATE)
            return false;
        const LONG_PTR styles = GetWindowLongPtrW(msg.hwnd, GWL_EXSTYLE);
        if (!(styles & WS_EX_NOACTIVATE))
            return false;
        *result = MA_NOACTIVATE;
        return true;
    }

    static void Install()
    {
        static NoActivationFilter* filter = [] {
            auto* created = new NoActivationFilter;
            QCoreApplication::instance()->installNativeEventFilter(created);
            return created;
        }();
        (void)filter;
    }
};

HRGN RegionOf(const PixelRect& rect)
{
    return CreateRectRgn(rect.Left, rect.Top, rect.Right, rect.Bottom);
}

/// The overlay's window on Windows: the framework's window, given the styles of a topmost tool window that
/// takes no activation, and a window region for its visible and clickable area.
class OverlayHwnd final : public NativeWindow {
public:
    explicit OverlayHwnd(HWND window)
        : NativeWindow(reinterpret_cast<Desktop::WindowHandle>(window)), hwnd_(window)
    {
        NoActivationFilter::Install();
    }

    ~OverlayHwnd() override { Observers().remove(hwnd_); }

    void ObserveMessages(MessageObserver observer) override { Observers().insert(hwnd_, std::move(observer)); }

    void MakeOverlay() override
    {
        ApplyOverlayStyles(true);
        BringToTopmost();
    }

    void SetFocusable(bool focusable) override { ApplyOverlayStyles(!focusable); }

    void BringToTopmost() override
    {
        SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }

    void SetRegion(const PixelRect& a, const PixelRect& b, const PixelRect& c) override
    {
        // The first rectangle is always taken, even empty; the other two only when they are not.
        HRGN region = RegionOf(a);
        for (const PixelRect* more : {&b, &c}) {
            if (more->IsEmpty())
                continue;
            HRGN part = RegionOf(*more);
            CombineRgn(region, region, part, RGN_OR);
            DeleteObject(part);
        }
        // The system owns a region that it accepts.
        if (!SetWindowRgn(hwnd_, region, TRUE))
            DeleteObject(region);
    }

    /// Layered windows show their translucent pixels as such, and the region cuts them; nothing to do.
    void SetOutline(const QRegion&) override {}

    bool TakeForeground() override
    {
        ApplyOverlayStyles(false);
        // Activated by a change of position first. Wine hands a window without the window manager over to it
        // when it is first activated, by mapping it anew; activated so, it is handed over before it has any X
        // focus. Activated by the foreground call alone, it has the X focus when it is unmapped, and Wine takes
        // the activation away again at once (docs/platforms.md). On Windows this is the activation that the
        // foreground call makes.
        SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOOWNERZORDER);
        return Desktop::RestoreAndFocus(Handle());
    }

    PixelRect Bounds() const override { return Desktop::WindowRect(Handle()); }

private:
    /// Tool window and topmost always; no-activate only while the overlay must leave the keyboard alone.
    void ApplyOverlayStyles(bool noActivate)
    {
        LONG_PTR styles = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
        if (noActivate)
            styles |= WS_EX_NOACTIVATE;
        else
            styles &= ~LONG_PTR(WS_EX_NOACTIVATE);
        SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, styles);
        // The system takes in changed styles with the next change of position, and the topmost style only from
        // that call; this one changes nothing else.
        SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    }

    HWND hwnd_;
};

} // namespace

std::unique_ptr<NativeWindow> NativeWindow::Attach(QWindow& window)
{
    return std::make_unique<OverlayHwnd>(reinterpret_cast<HWND>(window.winId()));
}

} // namespace VorleQuib
