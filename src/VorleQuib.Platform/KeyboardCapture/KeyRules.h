#pragma once

#include <QPoint>
#include <QRegion>
#include <QString>

#include <cstdint>
#include <optional>

/// The decisions of keyboard capture, apart from the system's hooks and grabs.
namespace VorleQuib::KeyRules {

/// Modifiers, lock keys, the Windows keys, function, media and launch keys: the system or the user needs them.
bool PassesThrough(std::int32_t virtualKey);

struct KeyEvent {
    std::int32_t VirtualKey = 0;
    bool Injected = false;
    bool Released = false;
    bool AltDown = false;
    bool ControlDown = false;
};

enum class KeyDecision {
    /// Not ours: the system keeps it.
    PassOn,
    /// A way of leaving: capture ends and the system still gets the key.
    EndAndPassOn,
    /// Taken away from the program in front, and not delivered.
    Swallow,
    /// Taken away and delivered to the owner.
    Deliver,
};

KeyDecision Decide(const KeyEvent& event);

/// What a key typed, or "" when it typed nothing or any control character (Enter, Backspace, Tab, Esc).
QString TypedText(const QString& characters);

/// A click at `point` ends capture when the region could be read and does not hold the point.
bool ClickEnds(QPoint point, const std::optional<QRegion>& region);

} // namespace VorleQuib::KeyRules
