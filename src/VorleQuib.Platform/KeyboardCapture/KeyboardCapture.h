#pragma once

#include <QRegion>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace VorleQuib {

/// A key pressed while the keyboard was captured.
struct CapturedKey {
    /// The Windows virtual-key code, on every system: 65 for A, 13 for Enter.
    std::int32_t VirtualKey = 0;
    /// What the key types in the active layout; "" for a shortcut or a key that types nothing printable.
    QString Text;
    /// Control without Alt: Control with Alt is AltGr, which types characters.
    bool Control = false;
    bool Shift = false;

    /// "CapturedKey { VirtualKey = 65, Text = A, Control = False, Shift = True }"
    QString ToString() const;

    bool operator==(const CapturedKey&) const = default;
};

/// The overlay's current region in the screen's pixels, where a click leaves capture on; nothing when it cannot
/// be read, and the click is then ignored.
using CaptureRegion = std::function<std::optional<QRegion>()>;

/// Typing into the overlay without taking the keyboard focus from the program in front: while capture is on,
/// key presses go to the owner and not to that program. A click outside the overlay's region, or Alt+Tab,
/// Alt+Esc or Ctrl+Esc, ends it by itself. One owner at a time, in the whole process; everything on the UI
/// thread.
class KeyboardCapture {
public:
    /// Turns capture on, or hands a running capture to this owner. `onKey` gets every key; `onEnd` is told when
    /// capture ends by itself. False, after a log line, when the system refused.
    static bool Start(CaptureRegion region, std::function<void(const CapturedKey&)> onKey,
                      std::function<void()> onEnd);
    /// Ends capture; the handlers are forgotten without being called.
    static void Stop();
    static bool IsOn();

    /// At Start and at every key delivered; the owner measures idleness against it.
    static std::chrono::steady_clock::time_point LastKeyAt();
    /// Key events seen and keys delivered since Start.
    static std::uint32_t KeysReached();
    static std::uint32_t KeysTyped();

    /// The program in front runs with rights that this one lacks, so that its keys cannot be captured.
    static bool BlockedByElevation();
};

} // namespace VorleQuib
