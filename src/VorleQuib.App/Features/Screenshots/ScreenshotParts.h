#pragma once

#include "VorleQuib.Core/Screenshots/Screenshot.h"

#include <cstdint>
#include <stop_token>

namespace VorleQuib {

class Element;
class IVorleHost;
class Image;

/// What the screenshot widget, the gallery and the result card share: the age text, the tile with its
/// drag-out, image loading and the actions on a screenshot. UI thread; every action logs its own failures.
namespace ScreenshotParts {

/// "Just now", "5 min ago" and so on, in the current culture.
QString Age(const Screenshot& screenshot);

/// A rounded tile of the screenshot that opens it on a tap and can be dragged out as a file. `decodeWidth`
/// pixels wide is what the picture is decoded to; 0 keeps its own size.
Element* Tile(const Screenshot& screenshot, double width, double height, double cornerRadius, IVorleHost& host,
              std::uint32_t decodeWidth);

/// Decodes the file on the pool and shows it in `image`, which may go meanwhile, unless a stop is requested
/// through the result first. `logPrefix` starts the failure's log line.
std::stop_source LoadAsync(const QString& path, Image& image, std::uint32_t decodeWidth,
                           const QString& logPrefix = QStringLiteral("screenshots: no preview for "));

void Open(const Screenshot& screenshot);
/// The image and the file, on the clipboard.
void Copy(const Screenshot& screenshot);
void SendToTray(const Screenshot& screenshot);
/// Shows the file selected in the file manager.
void Reveal(const Screenshot& screenshot);
/// To the recycle bin; the library is read again in any case.
void Delete(const Screenshot& screenshot);
void OpenFolder();

} // namespace ScreenshotParts
} // namespace VorleQuib
