#pragma once

#include "VorleQuib.App/Features/Chat/ReplyEditing.h"
#include "VorleQuib.Platform/Window/Desktop.h"

#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QTimer>

#include <functional>
#include <optional>

namespace VorleQuib {

class IVorleHost;
class MessagesStore;
class TextBox;

/// How the message card's reply box gets the typing. The overlay never takes the focus by itself, so a press
/// in the box first asks the card's window for the keyboard; where a full-screen program, a program covering
/// its display or a held Alt stands in the way, or the system refuses, it captures the keyboard and edits the
/// box key by key. A program in front that runs as administrator cannot be typed over: the card then offers to
/// reopen this one as administrator. UI thread only.
class ReplyKeyboard : public QObject {
public:
    static constexpr std::chrono::milliseconds IdleCheck{5000};
    static constexpr std::chrono::milliseconds IdleLimit{45000};
    static constexpr std::chrono::milliseconds ForegroundCheck{100};
    /// How often a window that asked for the foreground looks whether the system has granted it.
    static constexpr std::chrono::milliseconds GrantCheck{20};

    struct Parts {
        MessagesStore& Store;
        TextBox& Box;
        /// The card's window; none for views asked for without one, which never take the keyboard.
        IVorleHost* Host = nullptr;
        /// The window was given the keyboard and must be given it back when the reply field goes.
        std::function<void(IVorleHost&)> TookKeyboard;
        /// Capture was refused for a program running as administrator: the card shows its blocked row.
        std::function<void()> Blocked;
        std::function<bool()> CardLoaded;
    };

    ReplyKeyboard(Parts parts, QObject* parent);
    ~ReplyKeyboard() override;

    /// A press in the box.
    void TakeKeyboard();
    /// A key that capture delivered.
    void OnCapturedKey(const CapturedKey& key);
    /// The card left the screen: timers stop, and capture of its own ends.
    void Unloaded();

    bool Capturing() const { return capturing_; }
    bool CaptureBlocked() const { return captureBlocked_; }
    void ClearBlocked() { captureBlocked_ = false; }
    bool Watching() const { return foregroundTimer_.isActive(); }
    /// The window asked for the foreground and the system has not answered yet.
    bool AwaitingForeground() const { return grantTimer_.isActive(); }

    /// Whether the pointer rests where the window takes clicks, which is much less than its rectangle: the
    /// overlay spans the display's width, so a click near the top of the screen may well be on another program.
    static bool PointerOnWindow(std::optional<PixelPoint> cursor, const std::optional<QRegion>& region);

private:
    void StartCapture(const QString& reason);
    void OnGrantCheck();
    void WatchIdle();
    void OnIdleCheck();
    void WatchForeground(Desktop::WindowHandle window);
    void OnForegroundWatch();
    void EndCapture();
    void SetHasKeyboard(bool has);
    void Apply(const ReplyEditing::KeyEffect& effect);
    void Replace(int start, int length, const QString& text);
    void Move(int position);
    void Paste(int start, int length);

    Parts parts_;
    bool capturing_ = false;
    bool captureBlocked_ = false;
    QTimer idleTimer_;
    QTimer foregroundTimer_;
    Desktop::WindowHandle watchedWindow_ = 0;
    QTimer grantTimer_;
    Desktop::WindowHandle awaitedWindow_ = 0;
    std::chrono::steady_clock::time_point grantDeadline_;
};

} // namespace VorleQuib
