#pragma once

#include "VorleQuib.Core/Basics/Time.h"
#include "VorleQuib.Core/Screenshots/CaptureResult.h"
#include "VorleQuib.Platform/Screenshots/ScreenshotSystem.h"

#include <QImage>

#include <functional>
#include <optional>

namespace VorleQuib {

class IVorleHost;

/// The four ways of taking a screenshot from the screenshot widget. Region and Record hand the work to the
/// system's own tools; Screen and Window copy the screen into a PNG file in the Screenshots folder, put it on
/// the clipboard when asked and show the result card. Keeps no state. UI thread.
namespace ScreenCapture {

/// The closing overlay is out of the picture after this.
inline constexpr Seconds CloseWait{0.38};
inline constexpr int CopyTries = 4;
inline constexpr Seconds CopyBackoff{0.12};

/// The saved file, or none when the capture failed, and whether the image went to the clipboard.
struct Saved {
    std::optional<QString> Path;
    bool Copied = false;
};

void Region(IVorleHost& host);
void Record(IVorleHost& host);
void Screen(IVorleHost& host, bool copyToClipboard);
void Window(IVorleHost& host, bool copyToClipboard);

/// Copies the rectangle and saves it in `folder` on the pool, then puts it on the clipboard on the UI thread;
/// `done` hears how it ended, after the clipboard. `grab` and `write` stand in for the screen and the clipboard
/// in tests.
void CaptureAsync(const CaptureRect& rect, bool copyToClipboard, const QString& folder,
                  std::function<void(Saved)> done,
                  std::function<std::optional<QImage>(const CaptureRect&)> grab = ScreenshotSystem::Grab,
                  std::function<void(const QByteArray&, const QImage&)> write = {});

/// Puts the saved image (its PNG bytes and its pixels) on the clipboard, trying again after 120, 240 and 360
/// ms; `done` hears whether it is there. `write` stands in for the clipboard in tests and throws what it fails
/// with.
void CopyAsync(const QByteArray& png, const QImage& image, std::function<void(bool)> done,
               std::function<void(const QByteArray&, const QImage&)> write = {});

} // namespace ScreenCapture
} // namespace VorleQuib
