#pragma once

#include "VorleQuib.Core/Basics/Errors.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>

namespace VorleQuib {

/// A rectangle of the screen in physical pixels, in the coordinates of the whole virtual screen.
struct CaptureRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;

    friend bool operator==(const CaptureRect&, const CaptureRect&) = default;
};

/// A failure of the system while capturing, with the system's result code (0 where it has none).
class CaptureError : public Error {
public:
    CaptureError(const QString& message, std::uint32_t code) : Error(message), Code(code) {}
    std::uint32_t Code;
};

/// What screenshots need of the desktop: the Screenshots folder, copies of the screen, the window in front and
/// the system's own snipping and recording tools.
namespace ScreenshotSystem {

/// The user's Screenshots folder: the system's known folder, else "Screenshots" in the Pictures folder.
QString Folder();

/// Whether the file can be read and is not empty, and no program is writing it any more.
bool IsComplete(const QString& path);

/// The pixels of the rectangle, top row first, four bytes a pixel (blue, green, red, unused); nothing when the
/// screen could not be read. Any thread.
std::optional<QImage> Grab(const CaptureRect& rect);

/// The window in front, unless it is the desktop or a taskbar; 0 for none. UI thread.
std::uintptr_t ForegroundWindow();
/// The window's title; none when it has none. UI thread.
std::optional<QString> WindowTitle(std::uintptr_t window);
/// The window's visible frame, as far as a copy of the screen can take it; none when it is gone or empty. UI
/// thread.
std::optional<CaptureRect> WindowBounds(std::uintptr_t window);

/// Starts the system's region snipping, which saves into `folder` where the tool is told where to save.
/// Failures are logged. UI thread.
void StartRegionTool(const QString& folder);
/// Starts the system's screen recording. Failures are logged. UI thread.
void StartRecordingTool();

} // namespace ScreenshotSystem
} // namespace VorleQuib
