#pragma once

#include <QImage>

#include <windows.h>

namespace VorleQuib::TrayShell {

/// The picture of a bitmap that the shell made. Its 32 bits carry premultiplied alpha, except where the picture
/// has none: then every alpha byte is 0 and the picture is opaque, as for the thumbnail of a photo. Null when
/// the bitmap cannot be read.
QImage ImageFromShellBitmap(HBITMAP bitmap);

} // namespace VorleQuib::TrayShell
