#pragma once

#include <QString>

#include <optional>

namespace VorleQuib {

/// What a capture took.
enum class CaptureKind {
    /// A whole display.
    Screen = 0,
    /// The window in front.
    Window = 1,
    /// The window in front was asked for, but none could be used, so the whole display was taken.
    WindowFellBackToScreen = 2,
};

/// How a screen or window capture ended, as its result card shows it.
struct CaptureResult {
    /// The saved PNG file; none when the capture failed.
    std::optional<QString> Path;
    CaptureKind Kind = CaptureKind::Screen;
    /// The chosen window's title; none for a screen.
    std::optional<QString> WindowTitle;
    /// The image was put on the clipboard.
    bool Copied = false;

    friend bool operator==(const CaptureResult&, const CaptureResult&) = default;
};

} // namespace VorleQuib
